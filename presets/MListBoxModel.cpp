#include "presets/MListBoxModel.h"

#include "presets/MListBox.h"
#include "presets/PresetFileStore.h"
#include "processor/Globals.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string_view>
#include <vector>

namespace
{
bool isPresetName (const juce::File& f) { return f.getFileName().endsWithIgnoreCase (Globals::PresetExtention); }

/** The sort keys of a list of presets: each name without its extension as the upper-case characters
    that String's compareIgnoreCase compares, taken once per file rather than at every comparison of a
    sort (thousands of names make tens of thousands of comparisons), and all in one buffer. */
class NameKeys
{
public:
    explicit NameKeys (const juce::Array<juce::File>& files)
    {
        starts.reserve ((size_t) files.size() + 1);
        characters.reserve ((size_t) files.size() * 16);
        starts.push_back (0);

        // ASCII letters are most of any name: their upper case is asked of the C library once.
        for (juce::juce_wchar c = 0; c < 128; ++c)
            asciiUpper[(size_t) c] = (char32_t) juce::CharacterFunctions::toUpperCase (c);

        for (const auto& f : files)
        {
            appendKeyOf (f.getFullPathName());
            starts.push_back (characters.size());
        }
    }

    std::u32string_view operator[] (int index) const
    {
        const auto start = starts[(size_t) index];
        return { characters.data() + start, starts[(size_t) index + 1] - start };
    }

    /** The name "Default" in any letter case (as equalsIgnoreCase compares). */
    bool isDefault (int index) const { return (*this)[index] == U"DEFAULT"; }

private:
    /** As File::getFileNameWithoutExtension takes the name: after the last separator, up to the last
        dot after it (a dot that begins the name stays). Both are ASCII, so no byte of a longer UTF-8
        sequence can be taken for them. */
    void appendKeyOf (const juce::String& path)
    {
        const auto* raw = path.toRawUTF8();
        const auto* slash = std::strrchr (raw, '/');
        const auto* name = slash != nullptr ? slash + 1 : raw;
        const auto* dot = std::strrchr (name, '.');
        const auto* end = dot != nullptr && dot > name ? dot : name + std::strlen (name);

        for (juce::CharPointer_UTF8 c (name); c.getAddress() < end;)
        {
            const auto byte = (unsigned char) *c.getAddress();

            if (byte < 0x80)
            {
                characters.push_back (asciiUpper[byte]);
                ++c;
            }
            else
            {
                characters.push_back ((char32_t) juce::CharacterFunctions::toUpperCase (c.getAndAdvance()));
            }
        }
    }

    std::array<char32_t, 128> asciiUpper {};
    std::vector<char32_t> characters;
    std::vector<size_t> starts;
};

/** The order of files by their keys ignoring case; a stable sort keeps equal names in listing order. */
std::vector<int> orderByName (const NameKeys& keys, std::vector<int> order)
{
    std::stable_sort (order.begin(), order.end(), [&keys] (int a, int b) { return keys[a] < keys[b]; });
    return order;
}
} // namespace

juce::Array<juce::File> MListBoxModel::sortThePresetsAlphabetically (juce::Array<juce::File> files)
{
    const NameKeys keys (files);
    std::vector<int> order ((size_t) files.size());
    std::iota (order.begin(), order.end(), 0);

    juce::Array<juce::File> sorted;
    sorted.ensureStorageAllocated (files.size());

    for (const auto index : orderByName (keys, std::move (order)))
        sorted.add (files.getReference (index));

    return sorted;
}

void MListBoxModel::setDirectory (const juce::File& folder)
{
    favoritesMode = false;
    currentDirectory = folder;
    rows.clear();
    availableRows.clear();

    if (folder.getFullPathName().isEmpty())
        return;

    // The folder read itself tells that the folder is one (on a network disk each look at a file's
    // attributes is a round trip); only a folder that could not be read is looked at.
    juce::Array<juce::File> leftovers;
    auto read = false;
    const auto listed = PresetFileStore::presetFiles (folder, &leftovers, &read);

    if (! read && ! folder.isDirectory())
        return;

    if (onFolderListed)
        onFolderListed (folder, leftovers);

    // Default first (each file of that name, the last listed first), then the rest by name.
    const NameKeys keys (listed);
    std::vector<int> others;
    others.reserve ((size_t) listed.size());
    rows.ensureStorageAllocated (listed.size());

    for (int i = listed.size(); --i >= 0;)
        if (keys.isDefault (i))
            rows.add (listed.getReference (i));

    for (int i = 0; i < listed.size(); ++i)
        if (! keys.isDefault (i))
            others.push_back (i);

    for (const auto index : orderByName (keys, std::move (others)))
        rows.add (listed.getReference (index));

    // Every row of a folder lies where the folder lies: one answer serves them all.
    const auto available = isFolderAvailable == nullptr || isFolderAvailable (folder);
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
        availableRows.add (isFolderAvailable == nullptr || isFolderAvailable (f.getParentDirectory()));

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
