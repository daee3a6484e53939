#include "PresetFileTestSupport.h"
#include "ScopedTmpfs.h"

#include "presets/PresetTrash.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace skyloop::test;
using Outcome = PresetTrash::Outcome;

namespace
{
/** The Path line of a .trashinfo file, after checking the rest of its shape. */
juce::String trashedPath (const juce::File& info)
{
    juce::StringArray lines;
    lines.addLines (info.loadFileAsString());
    lines.removeEmptyStrings();

    if (lines.size() != 3 || lines[0] != "[Trash Info]" || ! lines[1].startsWith ("Path=")
        || ! lines[2].startsWith ("DeletionDate="))
        return "malformed: " + info.loadFileAsString();

    // The date is local time to the second, as YYYY-MM-DDThh:mm:ss.
    const auto date = lines[2].fromFirstOccurrenceOf ("=", false, false);
    EXPECT_EQ (date.length(), 19) << date;
    EXPECT_EQ (date.substring (4, 5) + date.substring (7, 8) + date.substring (10, 11), "--T") << date;
    return lines[1].fromFirstOccurrenceOf ("=", false, false);
}

class PresetTrashTest : public testing::Test
{
protected:
    juce::File here() const { return documents.get(); }
    juce::String uid() const { return juce::String ((int) ::getuid()); }
    ScopedDocumentsFolder documents;
};
} // namespace

TEST_F (PresetTrashTest, OnTheHomeDiskItemsGoToTheHomeTrashWithWhatRestoresThem)
{
    const auto homeTrash = here().getChildFile ("home/.local/share/Trash");
    const PresetTrash trash (homeTrash);
    const auto name = juce::String (juce::CharPointer_UTF8 ("Warm Pad \xc3\xa9.T226Preset"));
    const auto preset = writeFile (here().getChildFile ("Presets/" + name), "warm");
    const auto again = writeFile (here().getChildFile ("Presets/Sub/" + name), "again");
    const auto folder = here().getChildFile ("Presets/Sub");

    EXPECT_EQ (trash.moveToTrash (preset), Outcome::done);
    EXPECT_EQ (trash.moveToTrash (again), Outcome::done);
    EXPECT_EQ (trash.lastTrashedAs(), homeTrash.getChildFile ("files/" + name + ".2"));
    EXPECT_EQ (trash.moveToTrash (folder), Outcome::done);
    EXPECT_EQ (trash.moveToTrash (preset), Outcome::missing);

    EXPECT_FALSE (preset.exists());
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (namesIn (homeTrash.getChildFile ("files")), juce::StringArray (juce::String ("Sub"), name, name + ".2"));
    EXPECT_EQ (homeTrash.getChildFile ("files/" + name).loadFileAsString(), "warm");
    EXPECT_EQ (homeTrash.getChildFile ("files/" + name + ".2").loadFileAsString(), "again");

    // Absolute paths, percent-encoded as URLs are.
    const auto encodedFolder = here().getChildFile ("Presets").getFullPathName();
    EXPECT_EQ (trashedPath (homeTrash.getChildFile ("info/" + name + ".trashinfo")),
               encodedFolder + "/Warm%20Pad%20%C3%A9.T226Preset");
    EXPECT_EQ (trashedPath (homeTrash.getChildFile ("info/" + name + ".2.trashinfo")),
               encodedFolder + "/Sub/Warm%20Pad%20%C3%A9.T226Preset");
    EXPECT_EQ (trashedPath (homeTrash.getChildFile ("info/Sub.trashinfo")), encodedFolder + "/Sub");
}

TEST_F (PresetTrashTest, OnAnotherDiskItemsGoToThatDisksOwnTrash)
{
    ScopedTmpfs other (here().getChildFile ("other"), 1024);
    SKIP_WITHOUT_TMPFS (other);
    const auto homeTrash = here().getChildFile ("home/Trash");
    const PresetTrash trash (homeTrash);

    const auto preset = writeFile (other.get().getChildFile ("Presets/P.T226Preset"), "p");
    const auto folder = other.get().getChildFile ("Presets/F");
    writeFile (folder.getChildFile ("Q.T226Preset"), "q");

    EXPECT_EQ (trash.moveToTrash (preset), Outcome::done);
    EXPECT_EQ (trash.moveToTrash (folder), Outcome::done);

    // $topdir/.Trash-$uid, made private; paths relative to the top of that disk.
    const auto diskTrash = other.get().getChildFile (".Trash-" + uid());
    EXPECT_EQ (diskTrash.getChildFile ("files/P.T226Preset").loadFileAsString(), "p");
    EXPECT_EQ (diskTrash.getChildFile ("files/F/Q.T226Preset").loadFileAsString(), "q");
    EXPECT_EQ (trashedPath (diskTrash.getChildFile ("info/P.T226Preset.trashinfo")), "Presets/P.T226Preset");
    EXPECT_EQ (trashedPath (diskTrash.getChildFile ("info/F.trashinfo")), "Presets/F");
    struct stat info
    {};
    ASSERT_EQ (::lstat (diskTrash.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0700u);
    EXPECT_EQ (namesIn (homeTrash.getChildFile ("files")), juce::StringArray());
    EXPECT_EQ (namesIn (other.get().getChildFile ("Presets")), juce::StringArray());

    // An administrator's shared, sticky $topdir/.Trash comes first: $topdir/.Trash/$uid.
    const auto shared = other.get().getChildFile (".Trash");
    shared.createDirectory();
    ASSERT_EQ (::chmod (shared.getFullPathName().toRawUTF8(), 01777), 0);
    const auto second = writeFile (other.get().getChildFile ("Presets/S.T226Preset"), "s");
    EXPECT_EQ (trash.moveToTrash (second), Outcome::done);
    EXPECT_EQ (shared.getChildFile (uid() + "/files/S.T226Preset").loadFileAsString(), "s");
    EXPECT_EQ (trashedPath (shared.getChildFile (uid() + "/info/S.T226Preset.trashinfo")), "Presets/S.T226Preset");
}

TEST_F (PresetTrashTest, WhenNoTrashCanTakeAnItemItStaysWhereItWas)
{
    ScopedTmpfs presetDisk (here().getChildFile ("presets"), 1024);
    SKIP_WITHOUT_TMPFS (presetDisk);
    ScopedTmpfs fullHome (here().getChildFile ("home"), 64);
    SKIP_WITHOUT_TMPFS (fullHome);

    // The preset's disk has no usable trash of its own (its name is taken by a file), and the home
    // trash lies on a full disk: the copy there can't be whole.
    writeFile (presetDisk.get().getChildFile (".Trash-" + uid()), "not a folder");
    const auto text = juce::String::repeatedString ("preset ", 3000);
    const auto preset = writeFile (presetDisk.get().getChildFile ("P.T226Preset"), text);
    const auto folder = presetDisk.get().getChildFile ("F");
    writeFile (folder.getChildFile ("Q.T226Preset"), text);
    const auto homeTrash = fullHome.get().getChildFile ("Trash");
    const PresetTrash trash (homeTrash);
    ASSERT_EQ (trash.moveToTrash (writeFile (fullHome.get().getChildFile ("made the trash.txt"), "x")), Outcome::done);
    const auto onFullDisk = writeFile (fullHome.get().getChildFile ("R.T226Preset"), "r");
    fullHome.fill();

    EXPECT_EQ (trash.moveToTrash (preset), Outcome::noTrash);
    EXPECT_EQ (trash.moveToTrash (folder), Outcome::noTrash);
    EXPECT_EQ (preset.loadFileAsString(), text);
    EXPECT_EQ (folder.getChildFile ("Q.T226Preset").loadFileAsString(), text);

    // Nothing half-made stayed in the trash: no empty copy, no entry without its item.
    EXPECT_EQ (namesIn (homeTrash.getChildFile ("files")), juce::StringArray ({ "made the trash.txt" }));
    EXPECT_EQ (namesIn (homeTrash.getChildFile ("info")), juce::StringArray ({ "made the trash.txt.trashinfo" }));

    // On the full disk itself the rename into its trash would need no room, but its .trashinfo
    // comes first and can't be written: the preset stays.
    EXPECT_EQ (trash.moveToTrash (onFullDisk), Outcome::noTrash);
    EXPECT_EQ (onFullDisk.loadFileAsString(), "r");
    EXPECT_EQ (namesIn (homeTrash.getChildFile ("info")), juce::StringArray ({ "made the trash.txt.trashinfo" }));
}
