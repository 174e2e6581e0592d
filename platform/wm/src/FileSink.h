// IWMWriterFileSink2: the writer's bytes into one file. Used on the writing thread.
#pragma once

#include "ComObject.h"
#include "FilePtr.h"
#include "win/WmWriter.h"

namespace win::wm {

class FileSink final : public ComObject<IWMWriterFileSink2> {
public:
    HRESULT OnData(const BYTE* data, DWORD length) override;
    HRESULT OnSeek(QWORD position) override;
    HRESULT Open(const WCHAR* fileName) override;
    HRESULT Close() override;

protected:
    void* FindInterface(REFIID iid) override;

private:
    FilePtr File;
    bool WriteFailed = false;
};

} // namespace win::wm
