#include "EditorChecks.h"

#include "AudioThread.h"

#include <iostream>

// The two Xlib calls needed here, declared by hand: Xlib's header would bring its macros into scope.
extern "C"
{
    using XlibErrorHandler = int (*) (void* display, void* event);
    int XInitThreads();
    XlibErrorHandler XSetErrorHandler (XlibErrorHandler);
}

void EditorChecks::prepareX11()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return;

    XInitThreads();
    XSetErrorHandler ([] (void*, void* event) {
        // XErrorEvent: type, display, resourceid, serial, error_code, request_code, minor_code.
        struct ErrorEvent
        {
            int type;
            void* display;
            unsigned long resource, serial;
            unsigned char errorCode, requestCode, minorCode;
        };

        const auto* error = static_cast<const ErrorEvent*> (event);
        std::cerr << "X error " << (int) error->errorCode << " for request " << (int) error->requestCode << " (ignored)"
                  << std::endl;
        return 0;
    });
}

void EditorChecks::run (CheckContext& context)
{
    auto& report = context.report;

    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        report.note ("no display: editor not opened (run this group under xvfb-run)");
        return;
    }

    auto plugin = context.create();

    if (plugin == nullptr || ! report.expect (plugin->hasEditor(), "the plug-in has an editor"))
        return;

    OfflineRenderer renderer (*plugin);
    renderer.prepare (CheckContext::defaultRate, juce::AudioProcessor::singlePrecision);
    AudioThread audio (*plugin, CheckContext::defaultBlock);
    audio.start();

    constexpr int numOpenings = 6;
    auto resizable = false;

    for (auto i = 0; i < numOpenings; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());

        if (! report.expect (editor != nullptr, "opening " + juce::String (i + 1) + ": the editor is created"))
            break;

        editor->setVisible (true);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        PluginLoader::pumpMessages (150);

        const auto width = editor->getWidth(), height = editor->getHeight();
        report.expect (width > 0 && height > 0, "opening " + juce::String (i + 1) + ": the editor has a size (" + juce::String (width) + " x "
                                                    + juce::String (height) + ")");

        if (i == 0)
            report.note ("editor size " + juce::String (width) + " x " + juce::String (height) + ", resizable: "
                         + (editor->isResizable() ? "yes" : "no"));

        if (editor->isResizable())
        {
            resizable = true;
            editor->setSize (width * (4 + i % 3) / 4, height * (4 + i % 3) / 4);
            PluginLoader::pumpMessages (100);
            editor->setSize (width * 3 / 4, height * 3 / 4);
            PluginLoader::pumpMessages (100);
            editor->setSize (width, height);
            PluginLoader::pumpMessages (50);
        }

        // JUCE's window embedding (the LV2 editor's host side) answers a configure event of the embedded window
        // with an asynchronous call that holds a raw pointer to itself. Every such call must have run before the
        // editor is deleted, so the events of the last resize and of the removal are handled first.
        editor->removeFromDesktop();
        PluginLoader::pumpMessages (150);
        editor.reset();
        PluginLoader::pumpMessages (50);
    }

    audio.stop();
    renderer.release();
    report.note (juce::String (numOpenings) + " openings" + (resizable ? " with resizing" : "") + " over " + juce::String (audio.getNumBlocks())
                 + " audio blocks");
    report.expect (audio.getNumBlocks() > 0, "audio ran while the editor opened and closed");
    report.expect (audio.getNumNonFiniteBlocks() == 0, "no non-finite output while the editor opened and closed");
}
