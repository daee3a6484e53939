#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/PresetFileIdentity.h"

#include <functional>
#include <map>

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
    /** Whether the preset's file is no longer the one the listing showed (another instance saved
        over it, or renamed it and saved a new one under its name); a file it never showed has not
        changed. */
    bool changedSinceListed (const juce::File& preset) const;

    static juce::Array<juce::File> sortThePresetsAlphabetically (juce::Array<juce::File> files);
    /** The star square of a row: margin m and side s for a row height. */
    static juce::Rectangle<int> starArea (int rowHeight);

    std::function<void (const juce::File&)> onPresetDoubleClicked;
    std::function<void (const juce::File&)> onPresetClicked;
    juce::Array<juce::File> rows;
    juce::File currentDirectory;
    std::function<void (const juce::File&)> onFavoriteToggled;
    /** Called with each folder setDirectory is about to list (the browser sweeps it once). */
    std::function<void (const juce::File&)> onFolderListed;
    MListBox* listBox = nullptr;
    /** Whether a row's preset can be used (a favourite outside the presets root is shown greyed). */
    std::function<bool (const juce::File&)> isAvailable;
    juce::StringArray favorites;
    bool favoritesMode = false;
    juce::PropertiesFile* settingsFile = nullptr;

    static inline const juce::String favoritesKey { "favoritePresets" };

private:
    void recordListedIdentities();
    /** Removes every entry that names the preset (as the file system compares names). */
    void removeFavoriteEntries (const juce::File& preset);

    /** Each listed file's identity when it was listed, by full path. */
    std::map<juce::String, PresetFileIdentity> listedIdentities;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MListBoxModel)
};
