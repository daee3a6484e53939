#include "presets/MListBoxModel.h"

#include "presets/MListBox.h"
#include "presets/PresetFileStore.h"
#include "processor/Globals.h"

#include <algorithm>
#include <vector>

namespace
{
bool isDefaultName (const juce::File& f) { return f.getFileNameWithoutExtension().equalsIgnoreCase ("Default"); }
bool isPresetName (const juce::File& f) { return f.getFileName().endsWithIgnoreCase (Globals::PresetExtention); }
} // namespace

juce::Array<juce::File> MListBoxModel::sortThePresetsAlphabetically (juce::Array<juce::File> files)
{
    // Names are taken once, not per comparison; a stable sort keeps equal names in listing order.
    struct Row
    {
        juce::String name;
        int index;
    };

    std::vector<Row> order;
    order.reserve ((size_t) files.size());

    for (int i = 0; i < files.size(); ++i)
        order.push_back ({ files.getReference (i).getFileNameWithoutExtension(), i });

    std::stable_sort (order.begin(), order.end(), [] (const Row& a, const Row& b) {
        return juce::CharacterFunctions::compareIgnoreCase (a.name.getCharPointer(), b.name.getCharPointer()) < 0;
    });

    juce::Array<juce::File> sorted;
    sorted.ensureStorageAllocated (files.size());

    for (const auto& row : order)
        sorted.add (files.getReference (row.index));

    return sorted;
}

void MListBoxModel::setDirectory (const juce::File& folder)
{
    favoritesMode = false;
    currentDirectory = folder;
    rows.clear();
    availableRows.clear();

    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;

    juce::Array<juce::File> leftovers;
    const auto listed = PresetFileStore::presetFiles (folder, &leftovers);

    if (onFolderListed)
        onFolderListed (folder, leftovers);

    for (const auto& f : listed)
        if (! isDefaultName (f))
            rows.add (f);

    rows = sortThePresetsAlphabetically (rows);

    for (const auto& f : listed)
        if (isDefaultName (f))
            rows.insert (0, f);

    // Every row of a folder lies where the folder lies: one answer serves them all.
    const auto available = isAvailable == nullptr || isAvailable (folder);
    availableRows.insertMultiple (0, available, rows.size());
}

void MListBoxModel::setFavoritesMode (bool on)
{
    favoritesMode = on;
    rows.clear();
    availableRows.clear();

    if (! on)
    {
        setDirectory (currentDirectory);
        return;
    }

    for (const auto& path : favorites)
    {
        if (! juce::File::isAbsolutePath (path))
            continue;

        const juce::File f (path);

        if (PresetFileStore::isRegularFile (f) && isPresetName (f))
            rows.add (f);
    }

    rows = sortThePresetsAlphabetically (rows);

    // Favourites lie anywhere: each is asked (they are few, and each was looked at above anyway).
    for (const auto& f : rows)
        availableRows.add (isAvailable == nullptr || isAvailable (f));

    if (listBox != nullptr)
        listBox->updateContent();
}

void MListBoxModel::selectedRowsChanged (int lastRowSelected)
{
    if (onPresetSelected && juce::isPositiveAndBelow (lastRowSelected, rows.size()))
        onPresetSelected (rows[lastRowSelected]);
}

void MListBoxModel::setFavorite (const juce::File& preset)
{
    favorites.addIfNotAlreadyThere (preset.getFullPathName());
    saveFavoritesToSettings();
}

void MListBoxModel::clearFavorite (const juce::File& preset)
{
    removeFavoriteEntries (preset);

    if (settingsFile != nullptr)
        saveFavoritesToSettings();
}

void MListBoxModel::removeFavoriteEntries (const juce::File& preset)
{
    // Paths compare as the file system compares names (juce::File's rule): case-sensitive on Linux.
    for (int i = favorites.size(); --i >= 0;)
        if (juce::File::isAbsolutePath (favorites[i]) && juce::File (favorites[i]) == preset)
            favorites.remove (i);
}

int MListBoxModel::indexOfFile (const juce::File& preset) const
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].getFullPathName() == preset.getFullPathName())
            return i;

    return -1;
}

void MListBoxModel::saveFavoritesToSettings() const
{
    if (settingsFile != nullptr)
        settingsFile->setValue (favoritesKey, favorites.joinIntoString ("\n"));
}

void MListBoxModel::loadFavoritesFromSettings()
{
    favorites.clear();

    if (settingsFile == nullptr)
        return;

    juce::StringArray lines;
    lines.addLines (settingsFile->getValue (favoritesKey));

    // Exact duplicates only: on a case-sensitive disk "Warm" and "warm" are two presets.
    for (const auto& line : lines)
        if (line.trim().isNotEmpty() && ! favorites.contains (line))
            favorites.add (line);
}

juce::Rectangle<int> MListBoxModel::starArea (int rowHeight)
{
    const auto m = juce::jmax (2, rowHeight / 8);
    const auto s = juce::jmax (14, rowHeight - 2 * m);
    return { m, m, s, s };
}

void MListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (juce::Colour (0xff555555));

    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;

    const auto& file = rows.getReference (row);
    const auto star = starArea (height);
    const auto favourite = isFavorite (file);

    g.setColour (favourite ? juce::Colours::yellow : juce::Colours::white);
    g.setFont (juce::Font ((float) star.getHeight() * 0.9f));
    g.drawFittedText (favourite ? juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x85"))
                                : juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x86")),
                      star, juce::Justification::centred, 1);

    const auto x = star.getRight() + juce::jmax (6, height / 6);
    g.setColour (isRowAvailable (row) ? juce::Colours::white : juce::Colours::grey);
    g.setFont (juce::Font ((float) height * 0.8f));
    g.drawText (file.getFileNameWithoutExtension(), x, 0, juce::jmax (0, width - x - 4), height,
                juce::Justification::centredLeft, true);
}

void MListBoxModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (! juce::isPositiveAndBelow (row, rows.size()) || listBox == nullptr)
        return;

    const auto file = rows[row];
    const auto inList = e.getEventRelativeTo (listBox).getPosition();
    const auto rowTop = listBox->getRowPosition (row, true).getPosition();
    const auto local = inList - rowTop;

    if (starArea (listBox->getRowHeight()).contains (local))
    {
        if (isFavorite (file))
        {
            removeFavoriteEntries (file);
            saveFavoritesToSettings();
        }
        else
        {
            setFavorite (file);
        }

        listBox->updateContent();
        listBox->repaintRow (row);

        if (onFavoriteToggled)
            onFavoriteToggled (file);
        return;
    }

    listBox->selectRow (row, true, true);

    if (onPresetClicked)
        onPresetClicked (file);
}

void MListBoxModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    if (juce::isPositiveAndBelow (row, rows.size()) && onPresetDoubleClicked)
        onPresetDoubleClicked (rows[row]);
}

juce::var MListBoxModel::getDragSourceDescription (const juce::SparseSet<int>& selected)
{
    juce::Array<juce::var> paths;

    for (int i = 0; i < selected.size(); ++i)
    {
        const auto row = selected[i];

        if (! juce::isPositiveAndBelow (row, rows.size()))
            continue;

        // A favourite outside the presets root is shown, never moved: a drag of it would take the
        // file away from where it is.
        if (! rows[row].hasFileExtension (Globals::PresetExtention) || ! isRowAvailable (row))
            return {};

        paths.add (rows[row].getFullPathName());
    }

    if (paths.isEmpty())
        return {};

    auto* object = new juce::DynamicObject();
    object->setProperty ("kind", "files");
    object->setProperty ("paths", paths);
    return juce::var (object);
}
