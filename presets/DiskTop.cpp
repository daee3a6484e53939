#include "presets/DiskTop.h"

#include "presets/PresetFileStore.h"

#include <sys/stat.h>

namespace
{
bool deviceOf (const juce::File& f, dev_t& device)
{
    struct stat info
    {};

    if (::lstat (f.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    device = info.st_dev;
    return true;
}

/** A mount table's field with its octal escapes (space, tab, line break, backslash) decoded. */
juce::String decodeField (const juce::String& field)
{
    juce::MemoryOutputStream bytes;
    const auto* p = field.toRawUTF8();

    while (*p != 0)
    {
        if (p[0] == '\\' && p[1] >= '0' && p[1] <= '3' && p[2] >= '0' && p[2] <= '7' && p[3] >= '0' && p[3] <= '7')
        {
            bytes.writeByte ((char) (((p[1] - '0') << 6) | ((p[2] - '0') << 3) | (p[3] - '0')));
            p += 4;
        }
        else
        {
            bytes.writeByte (*p++);
        }
    }

    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getDataSize());
}

juce::StringArray readMountPoints()
{
    for (const auto& [path, isMountInfo] : { std::pair { "/proc/self/mountinfo", true }, std::pair { "/proc/mounts", false } })
    {
        // Files of /proc report no size: read as a stream.
        juce::FileInputStream in ((juce::File (path)));

        if (in.openedOk())
            if (const auto points = DiskTop::mountPointsIn (in.readEntireStreamAsString(), isMountInfo); ! points.isEmpty())
                return points;
    }

    return {};
}

bool holds (const juce::String& mountPoint, const juce::String& path)
{
    return path == mountPoint || mountPoint == "/" || path.startsWith (mountPoint + "/");
}

/** Without a mount table: the highest folder on the real path that lies on the item's device. */
juce::File highestOnDevice (const juce::File& realPath)
{
    dev_t device {};

    if (! deviceOf (realPath, device))
        return {};

    auto top = realPath;

    for (;;)
    {
        const auto parent = top.getParentDirectory();
        dev_t parentDevice {};

        if (parent == top || ! deviceOf (parent, parentDevice) || parentDevice != device)
            return top;

        top = parent;
    }
}
} // namespace

juce::File DiskTop::realPathOf (const juce::File& item)
{
    if (item.getFullPathName().isEmpty())
        return {};

    const auto parent = item.getParentDirectory();

    if (parent == item)
        return item;

    return PresetFileStore::canonical (parent).getChildFile (item.getFileName());
}

juce::File DiskTop::topOf (const juce::File& realPath)
{
    const auto path = realPath.getFullPathName();

    if (path.isEmpty())
        return {};

    // The longest mount point that holds the path: later mounts over the same point hide earlier
    // ones, and the longest names the innermost disk.
    juce::String best;

    for (const auto& point : readMountPoints())
        if (holds (point, path) && point.length() >= best.length())
            best = point;

    // A disk inside a mount that the table does not name (a btrfs subvolume) shows by its device.
    dev_t itemDevice {}, topDevice {};

    if (best.isEmpty() || ! deviceOf (realPath, itemDevice) || ! deviceOf (juce::File (best), topDevice) || itemDevice != topDevice)
        return highestOnDevice (realPath);

    return juce::File (best);
}

juce::StringArray DiskTop::mountPointsIn (const juce::String& table, bool isMountInfo)
{
    juce::StringArray points;
    juce::StringArray lines;
    lines.addLines (table);

    for (const auto& line : lines)
    {
        juce::StringArray fields;
        fields.addTokens (line, " ", {});
        const auto index = isMountInfo ? 4 : 1;

        if (fields.size() > index && fields[index].startsWithChar ('/'))
            points.add (decodeField (fields[index]));
    }

    return points;
}
