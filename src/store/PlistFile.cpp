#include "store/PlistFile.h"

#include <QFile>
#include <QSaveFile>

#include <cstdint>

PlistPtr PlistFile::read(const QString& path)
{
    if (path.isEmpty()) {
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        return nullptr;
    }
    // Read one byte past the limit so that a file growing behind our back is still refused.
    const QByteArray data = file.read(kMaxFileBytes + 1);
    if (data.size() > kMaxFileBytes) {
        return nullptr;
    }
    return fromData(data);
}

PlistPtr PlistFile::fromData(const QByteArray& data)
{
    if (data.isEmpty() || data.size() > kMaxFileBytes) {
        return nullptr;
    }
    plist_t node = nullptr;
    plist_from_memory(data.constData(), static_cast<uint32_t>(data.size()), &node);
    return PlistPtr(node);
}

QByteArray PlistFile::toXml(plist_t node)
{
    if (node == nullptr) {
        return {};
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    if (xml == nullptr) {
        return {};
    }
    QByteArray result(xml, static_cast<qsizetype>(length));
    plist_to_xml_free(xml);
    return result;
}

bool PlistFile::write(const QString& path, plist_t node)
{
    const QByteArray xml = toXml(node);
    if (path.isEmpty() || xml.isEmpty()) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(xml) != xml.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
