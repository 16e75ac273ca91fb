#include "KoltaWriteReason.h"

#include <QString>
#include <cerrno>
#include <cstring>

#include "CStringTable.h"

namespace kolta::platform {

std::wstring WriteFailureReason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return CStringTable::LoadString(64913);
        case EACCES:
        case EPERM:
            return CStringTable::LoadString(64914);
        case EROFS:
            return CStringTable::LoadString(64915);
        case ENOENT:
        case ENOTDIR:
            return CStringTable::LoadString(64916);
        case EFBIG:
            return CStringTable::LoadString(64917);
        case EISDIR:
            return CStringTable::LoadString(64918);
        case ESPIPE:  // a named pipe, a device or a socket: no file to seek in
            return CStringTable::LoadString(64919);
        default:
            return QString::fromLocal8Bit(std::strerror(error)).toStdWString();
    }
}

}  // namespace kolta::platform
