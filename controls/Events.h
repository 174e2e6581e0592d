// Event types of the skinned components: handlers are plain callables, fired only when assigned, and
// always receive the component that fires them as Sender.
#pragma once

#include <QObject>
#include <functional>

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TMouseEvent =
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;
