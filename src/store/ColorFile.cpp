/*
 * Turns a property-list tree into one colour and back. Both readers parse through PlistFile and
 * hand the root to colorOfRoot, which passes entry 0 to colorOf; a failed parse arrives there as a
 * null root and ends as nullopt. Both writers build the same tree with makeArray, then have
 * PlistFile either return its XML or store it.
 */
#include "store/ColorFile.h"

#include "store/PlistFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A real or an integer node as a number; nullopt for anything else or a non-finite real.
std::optional<double> component(plist_t dict, const char* key)
{
    plist_t node = plist_dict_get_item(dict, key);
    if (node == nullptr) {
        return std::nullopt;
    }
    double value = 0;
    switch (plist_get_node_type(node)) {
    case PLIST_REAL:
        plist_get_real_val(node, &value);
        break;
    case PLIST_UINT: {
        uint64_t whole = 0;
        plist_get_uint_val(node, &whole);
        value = static_cast<double>(whole);
        break;
    }
    default:
        return std::nullopt;
    }
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    // Clamped only after the finite check, because NaN would pass through std::clamp unchanged. A
    // stored 1.2 reads as 1.0, and so does an integer 255.
    return std::clamp(value, 0.0, 1.0);
}

std::optional<StoredColor> colorOf(plist_t entry)
{
    if (entry == nullptr || plist_get_node_type(entry) != PLIST_DICT) {
        return std::nullopt;
    }
    // A missing alpha means opaque, while an alpha that is present but not a finite number rejects
    // the whole entry.
    const std::optional<double> alpha
        = plist_dict_get_item(entry, "alpha") != nullptr ? component(entry, "alpha") : 1.0;
    if (!alpha) {
        return std::nullopt;
    }
    const auto red = component(entry, "red");
    const auto green = component(entry, "green");
    const auto blue = component(entry, "blue");
    if (red && green && blue) {
        return StoredColor { *red, *green, *blue, *alpha };
    }
    // Reached when at least one of the three components is missing or unusable, so a complete RGB
    // entry wins over a white value beside it.
    if (const auto white = component(entry, "white"); white) {
        return StoredColor { *white, *white, *white, *alpha };
    }
    return std::nullopt;
}

PlistPtr makeEntry(const StoredColor& color)
{
    PlistPtr dict(plist_new_dict());
    plist_dict_set_item(dict.get(), "red", plist_new_real(color.red));
    plist_dict_set_item(dict.get(), "green", plist_new_real(color.green));
    plist_dict_set_item(dict.get(), "blue", plist_new_real(color.blue));
    plist_dict_set_item(dict.get(), "alpha", plist_new_real(color.alpha));
    return dict;
}

PlistPtr makeArray(const StoredColor& color)
{
    PlistPtr array(plist_new_array());
    for (int i = 0; i < ColorFile::kEntryCount; ++i) {
        // The array takes ownership of the appended node, so release() prevents a second free.
        // Every slot gets its own dictionary because a node can have only one parent.
        plist_array_append_item(array.get(), makeEntry(color).release());
    }
    return array;
}

std::optional<StoredColor> colorOfRoot(plist_t root)
{
    if (root == nullptr || plist_get_node_type(root) != PLIST_ARRAY
        || plist_array_get_size(root) == 0) {
        return std::nullopt;
    }
    return colorOf(plist_array_get_item(root, 0));
}

} // namespace

std::optional<StoredColor> ColorFile::read(const QString& path)
{
    const PlistPtr root = PlistFile::read(path);
    return colorOfRoot(root.get());
}

std::optional<StoredColor> ColorFile::fromData(const QByteArray& data)
{
    const PlistPtr root = PlistFile::fromData(data);
    return colorOfRoot(root.get());
}

QByteArray ColorFile::toData(const StoredColor& color)
{
    return PlistFile::toXml(makeArray(color).get());
}

bool ColorFile::write(const QString& path, const StoredColor& color)
{
    return PlistFile::write(path, makeArray(color).get());
}
