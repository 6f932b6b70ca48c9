// The export folder file (Data3.data) as found on disk.
#include "store/ExportFolderFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<ExportFolderEntry> entry = ExportFolderFile::fromData(bytes);
    if (entry && !entry->path.contains(QChar(0xfffd))) {
        // What was read is written back so that it reads the same.
        if (ExportFolderFile::fromData(ExportFolderFile::toData(*entry)) != entry) {
            std::abort();
        }
    }
    return 0;
}
