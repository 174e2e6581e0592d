// The recording queue's globals.
#include "queue/queue.h"

std::vector<std::unique_ptr<TQueue>> QueueList;
bool QueueDisabled = false;

void InitQueueUnit() {
    QueueList.clear();
}
