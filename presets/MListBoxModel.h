#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MListBox;

/** The rows of the preset list: the presets of one folder (Default first, the rest by name ignoring
    case) or, in favourites mode, every existing favourite. Draws each row with its star; a click on
    the star toggles the favourite (written to the settings file), a click elsewhere selects and
    reports the preset, a double-click reports it too. Message thread only. */
class MListBoxModel : public juce::ListBoxModel
{
public:
    MListBoxModel() = default;
    ~MListBoxModel() override = default;

    int getNumRows() override { return rows.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;
    /** What a screen reader says for a row: the preset's name, as the row shows it. */
    juce::String getNameForRow (int row) override { return fileAt (row).getFileNameWithoutExtension(); }

    /** Lists a folder's presets and leaves favourites mode; the caller refreshes the list box. */
    void setDirectory (const juce::File& folder);
    void setFavoritesMode (bool on);
    void setFavorite (const juce::File& preset);
    void clearFavorite (const juce::File& preset);
    bool isFavorite (const juce::File& preset) const { return favorites.contains (preset.getFullPathName()); }
    int indexOfFile (const juce::File& preset) const;
    void saveFavoritesToSettings() const;
    /** Reads the favourites from settingsFile (blank lines and exact duplicates dropped; names that
        differ in letter case are different presets on a case-sensitive disk). */
    void loadFavoritesFromSettings();
    juce::File fileAt (int row) const { return juce::isPositiveAndBelow (row, rows.size()) ? rows[row] : juce::File(); }
    /** Whether a row's preset can be used, as isFolderAvailable said when the rows were listed. */
    bool isRowAvailable (int row) const { return availableRows[row]; }
    void selectedRowsChanged (int lastRowSelected) override;

    static juce::Array<juce::File> sortThePresetsAlphabetically (juce::Array<juce::File> files);
    /** The star square of a row: margin m and side s for a row height. */
    static juce::Rectangle<int> starArea (int rowHeight);

    std::function<void (const juce::File&)> onPresetDoubleClicked;
    std::function<void (const juce::File&)> onPresetClicked;
    juce::Array<juce::File> rows;
    juce::File currentDirectory;
    std::function<void (const juce::File&)> onFavoriteToggled;
    /** Called with each folder setDirectory lists and the temporary files and claims of the store's
        that the listing found (the browser sweeps the stale ones). */
    std::function<void (const juce::File&, const juce::Array<juce::File>&)> onFolderListed;
    MListBox* listBox = nullptr;
    /** Whether the presets in a folder can be used (a favourite outside the presets root is shown
        greyed); asked with the listed folder, or with the folder each favourite lies in. */
    std::function<bool (const juce::File& folder)> isFolderAvailable;
    /** Called with the preset of a row that became selected, by a click, a key or the browser. */
    std::function<void (const juce::File&)> onPresetSelected;
    juce::StringArray favorites;
    bool favoritesMode = false;
    juce::PropertiesFile* settingsFile = nullptr;

    static inline const juce::String favoritesKey { "favoritePresets" };

private:
    /** Removes every entry that names the preset (as the file system compares names). */
    void removeFavoriteEntries (const juce::File& preset);

    /** Per row: whether its preset can be used, asked when the rows were listed. */
    juce::Array<bool> availableRows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MListBoxModel)
};
