/*
 * Checks and carries out the preset browser's file actions against a PresetFileStore rooted at the
 * presets folder: rename, delete, new folder, cut, paste, and the checks on save names and loads.
 * Each command returns a Result. A default Result ({}) means it quietly did nothing; done carries
 * the file it ended on; refused carries a dialog title and message; noTrash carries the item.
 * Typed names pass the control-character check and makeLegalName before use. The store's Outcome
 * codes become user messages here or through FileOutcomeMessages.
 */
#include "presets/BrowserFileCommands.h"

#include "presets/FileOutcomeMessages.h"
#include "presets/PresetNameRules.h"
#include "processor/Globals.h"
#include "processor/StateBlob.h"

using Outcome = PresetFileStore::Outcome;

BrowserFileCommands::BrowserFileCommands (const PresetFileStore& s) : store (s)
{
}

// This is a success carrying the file the action ended on, such as the renamed, created or target
// file, with no title or message.
BrowserFileCommands::Result BrowserFileCommands::done (const juce::File& item)
{
    return { Result::Kind::done, item, {}, {} };
}

// This is a refusal with no file, only the title and message to show.
BrowserFileCommands::Result BrowserFileCommands::refused (const juce::String& title, const juce::String& message)
{
    return { Result::Kind::refused, {}, title, message };
}

// An empty path never counts as the root.
bool BrowserFileCommands::isRoot (const juce::File& folder) const
{
    // Compared as the file system compares names: on a case-sensitive disk "presets" is not "Presets".
    return folder.getFullPathName().isNotEmpty() && PresetFileStore::canonical (folder) == PresetFileStore::canonical (store.getRoot());
}

bool BrowserFileCommands::hasControlCharacters (const juce::String& typedName)
{
    // Leading and trailing white space goes anyway (a pasted name's line break at its end).
    return PresetNameRules::hasControlCharacters (typedName.trim());
}

// The name is trimmed, made legal by JUCE, and then stripped of trailing and leading dots and
// blanks. A name made only of dots ends up empty, and callers treat that as no name.
juce::String BrowserFileCommands::makeLegalName (const juce::String& name)
{
    auto legal = juce::File::createLegalFileName (name.trim());

    // Trailing dots and blanks vanish on some systems; leading dots would hide the file.
    while (legal.endsWithChar ('.') || legal.endsWithChar (' '))
        legal = legal.dropLastCharacters (1);

    while (legal.startsWithChar ('.') || legal.startsWithChar (' '))
        legal = legal.substring (1);

    return legal;
}

// This does nothing for a missing file, the protected Default preset or a file outside the root.
// The new name gets the preset extension and stays in the same folder.
BrowserFileCommands::Result BrowserFileCommands::renamePreset (const juce::File& preset, const juce::String& typedName) const
{
    if (! preset.existsAsFile() || store.isProtectedDefault (preset) || ! store.isInside (preset))
        return {};

    if (hasControlCharacters (typedName))
        return refused ("Rename Preset", PresetNameRules::controlCharacterMessage());

    const auto name = makeLegalName (typedName);

    if (name.isEmpty())
        return {};

    const auto renamed = preset.getSiblingFile (name + Globals::PresetExtention);

    // The same full path is a no-op, because the target would already exist. The comparison is
    // exact, so a change of case alone still goes on to moveFile.
    if (renamed.getFullPathName() == preset.getFullPathName())
        return {};

    // Each outcome other than done becomes a refusal. taken and nameTooLong get their own wording;
    // every other outcome gets a general message.
    const auto outcome = PresetFileStore::moveFile (preset, renamed);

    if (outcome == Outcome::taken)
        return refused ("Rename Preset", "A file with that name already exists.");

    if (outcome == Outcome::nameTooLong)
        return refused ("Rename Preset", FileOutcomeMessages::nameTooLong());

    if (outcome != Outcome::done)
        return refused ("Rename Preset", "Could not rename preset.");

    return done (renamed);
}

// The root is never renamed. The folder keeps its parent and takes the legal name with no
// extension added.
BrowserFileCommands::Result BrowserFileCommands::renameFolder (const juce::File& folder, const juce::String& typedName) const
{
    if (isRoot (folder) || ! folder.isDirectory() || ! store.isInside (folder))
        return {};

    if (hasControlCharacters (typedName))
        return refused ("Rename Folder", PresetNameRules::controlCharacterMessage());

    const auto name = makeLegalName (typedName);

    if (name.isEmpty())
        return {};

    const auto renamed = folder.getParentDirectory().getChildFile (name);

    if (renamed.getFullPathName() == folder.getFullPathName())
        return {};

    const auto outcome = PresetFileStore::moveFolder (folder, renamed);

    if (outcome == Outcome::taken)
        return refused ("Rename Folder", "A folder with that name already exists.");

    // FileOutcomeMessages describes only reserved and too-long names; any other failure gets a
    // general message.
    if (outcome != Outcome::done)
        return refused ("Rename Folder", outcome == Outcome::reservedName || outcome == Outcome::nameTooLong
                                             ? FileOutcomeMessages::describe (outcome, false)
                                             : "Could not rename folder.");

    return done (renamed);
}

namespace
{
/** Whether a delete may act on the item: inside the root, never the root or the Default preset. */
bool mayDelete (const PresetFileStore& store, const juce::File& item, bool isFolder, bool isRoot)
{
    if (! isFolder)
        return item.existsAsFile() && ! store.isProtectedDefault (item) && store.isInside (item);

    // For folders the caller passes isRoot, which uses the store's canonical comparison.
    return item.isDirectory() && ! isRoot && store.isInside (item);
}
} // namespace

// The actual trashing is left to the moveToTrash callback, and each PresetTrash outcome is mapped
// to a Result here. A preset's name in messages drops its extension; a folder's does not.
BrowserFileCommands::Result BrowserFileCommands::deleteItem (const juce::File& item, bool isFolder,
                                                             const std::function<PresetTrash::Outcome (const juce::File&)>& moveToTrash) const
{
    if (! mayDelete (store, item, isFolder, isRoot (item)))
        return {};

    const auto title = isFolder ? "Delete Folder" : "Delete Preset";
    const auto name = "'" + (isFolder ? item.getFileName() : item.getFileNameWithoutExtension()) + "'";

    switch (moveToTrash (item))
    {
        case PresetTrash::Outcome::done: return done (item);
        // The item is already gone, so there is nothing to report and a default Result is
        // returned.
        case PresetTrash::Outcome::missing: return {};
        // noTrash carries the item without a message, and the caller decides what follows.
        case PresetTrash::Outcome::noTrash: return { Result::Kind::noTrash, item, {}, {} };
        case PresetTrash::Outcome::readOnlyDisk: return refused (title, "The disk that holds " + name + " is read-only: nothing was deleted.");
        case PresetTrash::Outcome::mountPoint:
            return refused (title, name + " is where another disk is mounted: it can't go to the trash. Nothing was deleted.");
        case PresetTrash::Outcome::lockedFolder:
            return refused (title, "The folder that holds " + name + " may not be changed (check its permissions): nothing was deleted.");
        // sourceStayed leaves the switch and falls to the partial-move message below, which names
        // the item with its extension.
        case PresetTrash::Outcome::sourceStayed: break;
    }

    return refused (title, "'" + item.getFileName() + "' is in the trash now, but the original could not be removed completely: "
                                                      "what stayed is still where it was.");
}

// The guards are the same as deleteItem's, but the item is deleted in place with no trash.
// deleteRecursively is called with followSymlinks false, so a linked folder's contents are not
// entered.
BrowserFileCommands::Result BrowserFileCommands::deletePermanently (const juce::File& item, bool isFolder) const
{
    if (! mayDelete (store, item, isFolder, isRoot (item)))
        return {};

    if (! isFolder)
        return item.deleteFile() ? done (item) : refused ("Delete Preset", "Could not delete the preset.");

    return item.deleteRecursively (false) ? done (item) : refused ("Delete Folder", "Could not delete the folder.");
}

// An empty folder, or one outside the root, falls back to the root, which is created first if it
// does not exist.
BrowserFileCommands::Result BrowserFileCommands::createFolderIn (juce::File folder) const
{
    if (folder.getFullPathName().isEmpty() || ! store.isInside (folder))
        folder = store.getRoot();

    if (! folder.exists())
        folder.createDirectory();

    auto created = folder.getChildFile ("New Folder");
    auto outcome = PresetFileStore::createFolder (created);

    // A name taken meanwhile by another instance moves on to the next number.
    for (int n = 2; outcome == Outcome::taken && n < 10000; ++n)
    {
        created = folder.getChildFile ("New Folder (" + juce::String (n) + ")");
        outcome = PresetFileStore::createFolder (created);
    }

    // For example, with "New Folder" and "New Folder (2)" taken, the loop tries "(3)" and stops at
    // done. If the name is still taken at 9999, or any other outcome comes back, the command is
    // refused.
    if (outcome != Outcome::done)
        return refused ("New Folder", "Could not create the folder.");

    return done (created);
}

// This only checks that the item may be cut; nothing moves until paste, which checks the item
// again.
BrowserFileCommands::Result BrowserFileCommands::cut (const juce::File& item, bool isFolder) const
{
    if (! isFolder)
    {
        if (item.getFileName().isEmpty() || ! item.existsAsFile())
            return refused ("Cut", "Selected preset no longer exists.");

        if (! store.isInside (item))
            return refused ("Cut", FileOutcomeMessages::unavailable());

        return done (item);
    }

    // The root check comes before the existence check, so cutting the root always gets its own
    // message.
    if (isRoot (item))
        return refused ("Cut Folder", "Cannot cut the main preset folder.");

    if (! item.isDirectory() || ! store.isInside (item))
        return refused ("Cut Folder", "Folder no longer exists.");

    return done (item);
}

// The checks run in order: the destination exists, the destination is inside the root, the item is
// inside the root, a preset is not already in that folder, and a folder is not the root.
BrowserFileCommands::Result BrowserFileCommands::paste (const juce::File& item, bool isFolder, const juce::File& destination) const
{
    if (! destination.isDirectory())
        return refused ("Paste", "The destination folder no longer exists.");

    if (! store.isInside (destination))
        return refused ("Paste", FileOutcomeMessages::describe (Outcome::outsideRoot, false));

    // The cut item is judged again where it really is now: nothing from outside the root is moved in.
    if (! store.isInside (item))
        return refused (isFolder ? "Paste Folder" : "Paste Preset",
                        isFolder ? juce::String ("This folder lies outside the presets folder.") : FileOutcomeMessages::unavailable());

    // The same folder as the file system sees it: on a case-sensitive disk "kit" is not "Kit".
    if (! isFolder && PresetFileStore::canonical (item.getParentDirectory()) == PresetFileStore::canonical (destination))
        return refused ("Paste", "That preset is already in this folder.");

    // The root may not be moved anywhere, including into one of its own subfolders.
    if (isFolder && PresetFileStore::canonical (item) == PresetFileStore::canonical (store.getRoot()))
        return refused ("Paste Folder", "Cannot move the main preset folder.");

    // The item keeps its name in the destination. A folder move collects the files that stayed
    // behind, and they are appended to any refusal message.
    const auto target = destination.getChildFile (item.getFileName());
    juce::StringArray stayed;
    const auto outcome = isFolder ? PresetFileStore::moveFolder (item, target, &stayed) : PresetFileStore::moveFile (item, target);

    if (outcome != Outcome::done)
        return refused (isFolder ? "Paste Folder" : "Paste Preset", FileOutcomeMessages::describe (outcome, false) + FileOutcomeMessages::listStayed (stayed));

    return done (target);
}

// This picks the file a new preset will be saved to without writing it. If the name exists,
// getNonexistentChildFile picks a numbered sibling, "Kick" becoming "Kick (2)" with the extension.
BrowserFileCommands::Result BrowserFileCommands::newPresetFile (const juce::File& folder, const juce::String& typedName) const
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory() || ! store.isInside (folder))
        return refused ("Save Preset", "Destination folder is invalid.");

    if (hasControlCharacters (typedName))
        return refused ("Save Preset", PresetNameRules::controlCharacterMessage());

    const auto name = makeLegalName (typedName);

    if (name.isEmpty())
        return refused ("Save Preset", "Please enter a name.");

    auto file = folder.getChildFile (name + Globals::PresetExtention);

    // The length is checked twice: first the plain name, then the numbered one, which is longer
    // and may not fit where the plain one did.
    if (! PresetFileStore::nameFits (file))
        return refused ("Save Preset", FileOutcomeMessages::nameTooLong());

    if (file.exists())
    {
        file = folder.getNonexistentChildFile (name, Globals::PresetExtention, true);

        if (! PresetFileStore::nameFits (file))
            return refused ("Save Preset", "A preset of that name already exists here, and a numbered name would be too long "
                                           "for the disk. Please choose a shorter name.");
    }

    return done (file);
}

// The extension is appended when the chosen name lacks it, and the comparison with it is
// case-sensitive.
BrowserFileCommands::Result BrowserFileCommands::chosenPresetFile (const juce::File& chosen)
{
    if (PresetNameRules::hasControlCharacters (chosen.getFileName()))
        return refused (TRANS ("Error whilst saving"), PresetNameRules::controlCharacterMessage());

    const auto file = chosen.getFileName().endsWith (Globals::PresetExtention)
                          ? chosen
                          : chosen.getSiblingFile (chosen.getFileName() + Globals::PresetExtention);

    // Said before the write: the writer's own failure could not tell a long name from a full disk.
    if (! PresetFileStore::nameFits (file))
        return refused (TRANS ("Error whilst saving"), FileOutcomeMessages::nameTooLong());

    // A chosen name that already ends in the extension is accepted as it is, even if the file
    // exists. Only a name with the extension appended is checked for a clash below.
    if (file == chosen)
        return done (chosen);

    // The dialog asked about the name without the extension only.
    if (file.exists())
        return refused (TRANS ("Error whilst saving"), TRANS ("A preset of that name already exists. Please choose another name."));

    return done (file);
}

BrowserFileCommands::Result BrowserFileCommands::readPreset (const juce::File& file, juce::MemoryBlock& data) const
{
    // A favourite whose file lies elsewhere (a moved documents folder, an edited settings file).
    if (! store.isInside (file))
        return refused ("Load Preset", FileOutcomeMessages::unavailable());

    // Reading is capped at maxPresetFileBytes, so an oversized file is refused before any parsing.
    const auto read = PresetFileStore::read (file, data, Globals::maxPresetFileBytes);

    if (read == PresetFileStore::ReadOutcome::tooLarge)
        return refused ("Load Preset", "The preset file is too large to be a preset.");

    if (read != PresetFileStore::ReadOutcome::done)
        return refused ("Load Preset", "Couldn't read the preset file.");

    const auto xml = StateBlob::read (data.getData(), (int) data.getSize());

    // The root tag is compared to the plug-in's preset name ignoring case. A failed parse and a
    // foreign tag get the same message.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile))
        return refused ("Load Preset", "The file is not a preset of this plug-in.");

    return done (file);
}
