/*
 * Paints every image listed in the inventory, checks each against its listed size and writes it as
 * a PNG, and can also write a contact sheet with composed editor views. `main` collects the
 * arguments and hands them to `run`. `run` resolves the font and target folders, paints the images
 * in inventory order and stops at the first failure. It keeps every image in a map so the contact
 * sheet can compose its views without painting again. The exit code is 2 for bad arguments, 1 for
 * any failure and 0 on success.
 */
#include "ArtworkPainter.h"
#include "ContactSheet.h"

#include <iostream>

namespace
{
void printUsage()
{
    std::cerr << "usage: SkyloopArtworkGenerator --fonts <folder> (--out <folder> | --contact-sheet <folder>)\n"
                 "  --out            writes every image of the inventory as <name>.png\n"
                 "  --contact-sheet  writes every image, the overview sheet and the composed panels\n";
}

// Returns the argument after the first occurrence of the option, or an empty string when the
// option is missing or comes last. For example, with { "--fonts", "f", "--out" }, "--out" sits at
// index 2 and 3 < 3 fails, so the result is empty and `run` prints the usage.
juce::String optionValue (const juce::StringArray& args, const juce::String& option)
{
    const auto index = args.indexOf (option);
    return index >= 0 && index + 1 < args.size() ? args[index + 1] : juce::String();
}

// Encodes into memory first, so the bytes can be compared with the file already on disk. Returns
// false only when encoding or writing fails.
bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream encoded;
    juce::PNGImageFormat png;

    if (! png.writeImageToStream (image, encoded))
        return false;

    // Leave an unchanged file alone, so that nothing downstream rebuilds for nothing.
    if (file.existsAsFile() && file.getSize() == static_cast<juce::int64> (encoded.getDataSize()))
    {
        // The size check runs before this, so a file of a different length is never read in full.
        juce::MemoryBlock existing;

        if (file.loadFileAsData (existing) && existing == encoded.getMemoryBlock())
            return true;
    }

    return file.replaceWithData (encoded.getData(), encoded.getDataSize());
}

// Earlier images that were written before a failure stay on disk.
int run (const juce::StringArray& args)
{
    const auto fontFolder = optionValue (args, "--fonts");
    const auto outFolder = optionValue (args, "--out");
    const auto sheetFolder = optionValue (args, "--contact-sheet");

    // One of the two folders is needed. When both are given, the `--out` folder becomes the target
    // and the contact sheet files also go there.
    if (fontFolder.isEmpty() || (outFolder.isEmpty() && sheetFolder.isEmpty()))
    {
        printUsage();
        return 2;
    }

    // Folder names are resolved against the current working directory.
    const ArtworkStyle style (juce::File::getCurrentWorkingDirectory().getChildFile (fontFolder));
    const ArtworkPainter painter (style);
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (outFolder.isNotEmpty() ? outFolder : sheetFolder);

    if (! target.createDirectory())
    {
        std::cerr << "cannot create " << target.getFullPathName() << "\n";
        return 1;
    }

    // Images are keyed by spec name, so a duplicate name keeps only the last image drawn.
    std::map<juce::String, juce::Image> drawn;

    for (const auto& spec : ImageInventory::images())
    {
        const auto image = painter.draw (spec);

        // Rejects an invalid image or one whose size differs from the inventory, rather than
        // writing a PNG of the wrong size.
        if (! image.isValid() || image.getWidth() != spec.width || image.getHeight() != spec.height)
        {
            std::cerr << "no drawing of the right size for " << spec.name << "\n";
            return 1;
        }

        if (! writePng (image, target.getChildFile (juce::String (spec.name) + ".png")))
        {
            std::cerr << "cannot write " << spec.name << ".png\n";
            return 1;
        }

        drawn[spec.name] = image;
    }

    // This step runs only with `--contact-sheet`, after every inventory image has been written and
    // collected.
    if (sheetFolder.isNotEmpty())
    {
        const ContactSheet sheet (style, drawn);

        const auto eqPage = sheet.composedEditor (ContactSheet::View::eqPage);
        const auto drivePage = sheet.composedEditor (ContactSheet::View::drivePage);

        // The design size, as the editor opens by default: the legends must stay readable there.
        const auto designSize = eqPage.rescaled (eqPage.getWidth() / 2, eqPage.getHeight() / 2, juce::Graphics::highResamplingQuality);

        // The `||` chain stops at the first failed write, so the later files are not attempted.
        if (! writePng (sheet.overview(), target.getChildFile ("contact-sheet.png"))
            || ! writePng (eqPage, target.getChildFile ("editor-eq-page.png"))
            || ! writePng (drivePage, target.getChildFile ("editor-drive-page.png"))
            || ! writePng (sheet.composedEditor (ContactSheet::View::bypassed), target.getChildFile ("editor-bypassed.png"))
            || ! writePng (designSize, target.getChildFile ("editor-eq-page-design-size.png")))
        {
            std::cerr << "cannot write the contact sheet\n";
            return 1;
        }

        std::cout << "contact sheet written to " << target.getFullPathName() << "\n";
    }

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;

    // `argv[0]`, the program path, is skipped, and each argument is decoded as UTF-8.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto result = run (args);
    // Frees the JUCE objects registered for deletion at shutdown before the process exits, since
    // no JUCE application object does it here.
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
