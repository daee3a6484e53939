/*
 * Holds the help strip's texts as two compile-time tables. tooltipList has one UTF-8 string per
 * tooltip in a fixed order. bandHelpList has one short text per band, cut or boost, scale group
 * and matrix group. Texts that name the number of bands or drive engines are built by withCount
 * from ParameterTable's counts, so they change with those counts. Static assertions reject, at
 * compile time, a tooltip table with a missing text and a band table with a missing text, an
 * out-of-range band or two rows for one slot. The checked tables are then copied into tooltipTexts
 * and bandHelpEntries.
 */
#include "controls/HelpTexts.h"

#include "controls/CountedText.h"

// Every text is UTF-8, character for character as shown to the user: the drive texts carry an en dash
// (U+2013), two band texts an em dash (U+2014).

namespace HelpTexts
{
// The texts that name the number of bands take it from the table, so they stay true when a band is
// added.
namespace
{
// withCount copies the first phrase without its terminating NUL, writes the count's digits, then
// copies the second phrase without its NUL. The digits are produced lowest first into a scratch
// array and written back in reverse. A count of 12 therefore yields '2', '1' and then reads "Flips
// the 12 bands over the 0 dB axis as a creative and corrective tool". Every byte after the second
// phrase stays zero, so the buffer is always NUL-terminated.
constexpr auto flipEqText = withCount ("Flips the ", ParameterTable::numBands, " bands over the 0 dB axis as a creative and corrective tool");
// The second phrase starts with a hyphen, so the digits and the word join with no space, as in
// "12-band". The buffer has ten spare bytes beyond both phrases, because the two counted NULs are
// never copied. That leaves room for any int's ten digits with at least two zero bytes to spare.
constexpr auto eqPageText = withCount ("Displays the ", ParameterTable::numBands, "-band frequency sliders");
// The count ends this text, so the second phrase supplies only the space and the closing word
// after the digits.
constexpr auto slidersOnlyText = withCount ("Uncluttered view, showing precise slider positions across all ", ParameterTable::numBands, " bands");
} // namespace

namespace
{
// The texts that name the number of drive engines take it from the table, so they stay true when an
// engine is added.
constexpr auto driveMultiText = withCount ("Scales intensity of all ", ParameterTable::numDrives,
                                           " DRIVE sliders to explore more or less saturation");
// The phrases are split across two lines only for width; the compiler joins nothing between them.
// The count sits between "the " and "-slider", giving text such as "6-slider curve".
constexpr auto driveText = withCount ("Controls the overall amount of DRIVE applied from the ", ParameterTable::numDrives,
                                      "-slider curve with 0% being bypassed");
// An empty first phrase is a one-byte array holding only its NUL, so the copy loop runs zero times
// and the text begins with the digits. A count of 6 gives "6 saturation engines processed before
// the Voice Bias". The do-while still writes a single "0" for a count of zero.
constexpr auto drivePageText = withCount ("", ParameterTable::numDrives, " saturation engines processed before the Voice Bias");

// Each counted text enters the table as a pointer to the text member of a namespace-scope
// constexpr object. Those objects have static storage, so the pointers are constant expressions
// and stay valid for the whole program. The first entry is a single space rather than an empty
// string. If the list held fewer strings than numTooltips, the trailing elements would be
// value-initialised to null pointers. If it held more, the initialisation would not compile.
constexpr std::array<const char*, numTooltips> tooltipList {
    " ",
    "Drive 1 – Foundation",
    "Drive 2 – Weight",
    "Drive 3 – Body",
    "Drive 4 – Edge",
    "Drive 5 – Presence",
    "Drive 6 – Air",
    "Scales all EQ bands for quick auditioning of curve variations",
    driveMultiText.text,
    driveText.text,
    "Voices the EQ toward a more forward or laid-back tone",
    "Density: Odd & even harmonics for added thickness and cohesion",
    "Placement: Subtle odd harmonics that bring out presence and articulation",
    "Compensate for EQ gain and maintain proper gain staging",
    "Gain-stage the incoming signal. Use Shift key to compensate against Trim Out",
    "Identical to Main Out. Useful when gain staging the signal against the Trim In",
    "Turn off to bypass the plugin",
    flipEqText.text,
    eqPageText.text,
    drivePageText.text,
    "Processes and outputs the full stereo signal",
    "Process left channel while outputing both channels. Press S to solo it",
    "Process right channel while outputing both channels. Press S to solo it",
    "Process mid component while outputing the stereo signal. Press S to solo it",
    "Process side component while outputing the stereo signal. Press S to solo it",
    "Defines the widest bandwidth when the band is at minimal boost/cut",
    "Defines the narrowest bandwidth when the band is at maximum boost/cut",
    "Links this Q to a group. 1st linked band is master; others follow its values. Unlink to restore original Q",
    "Adjustment updates all the linked bands",
    "Turn off to bypass the band",
    "ISO 266, ideal for traditional graphic EQ workflow",
    "Musical: Choose from the chromatic scale. Perfect for music-focused EQ where harmonic relationships matter",
    "Mix Spread: A musically balanced layout optimized for mixing",
    "Master Spread: Focuses on key mastering zones for broad tonal balance and final polish",
    slidersOnlyText.text,
    "Watch lively, multicolor light bars trace real-time decibel levels",
    "Adjust bands and see the proportional-Q curve for your EQ moves",
    "Q Link master section moves all linked bands in unison for fast, consistent control",
    "Qmin value",
    "Qmax value",
    "Current Q value at the current gain level",
    "Qmin sets the widest the band can be at low gain",
    "Qmax sets the narrowest the band can be at high gain",
};

// Runs only inside the static_assert below, at compile time. A null element can come only from a
// list shorter than numTooltips, so this check turns a forgotten text into a build error instead
// of a null pointer at run time.
constexpr bool everyTooltipHasText()
{
    // Checks every pointer, including the counted texts' ones; those are never null.
    for (const auto* text : tooltipList)
        if (text == nullptr)
            return false;

    // Reached only when no element is null.
    return true;
}

// A new drive engine (or control) needs its text here, in LabelDisplay::TooltipEnum order.
static_assert (everyTooltipHasText(), "a text for every tooltip");
} // namespace

// Copies the checked list element by element. Both arrays point at the same string literals and
// the same static CountedText buffers, so no text is duplicated.
const std::array<const char*, numTooltips> tooltipTexts = tooltipList;

namespace
{
// Short local names for the enumerators keep each table row readable on one line. They are
// constants of the enumerations' own types, so the rows still initialise BandHelpEntry's fields
// with the right types.
constexpr auto cut = Gain::cut;
constexpr auto boost = Gain::boost;
// Scale groups, in the order the table's sections appear: ISO, musical key, mix and master.
constexpr auto iso = ScaleGroup::iso;
constexpr auto key = ScaleGroup::key;
constexpr auto mix = ScaleGroup::mix;
constexpr auto master = ScaleGroup::master;
// Matrix groups; each band, gain direction and scale group has one row per group.
constexpr auto stereo = MatrixGroup::stereo;
constexpr auto mid = MatrixGroup::mid;
constexpr auto side = MatrixGroup::side;

// Band, cut or boost, scale group, matrix group, text.
constexpr std::array<BandHelpEntry, numBandHelpEntries> bandHelpList { {
    // ISO
    { 0, boost, iso, stereo, "Adds deep sub energy and foundation." },
    { 0, boost, iso, mid, "Adds deep sub energy; enhances power and size." },
    { 0, boost, iso, side, "Slightly widens low ambience (rarely used)." },
    { 0, cut, iso, stereo, "Removes excess sub; tightens lows." },
    { 0, cut, iso, mid, "Tightens sub region; avoids boom and rumble." },
    { 0, cut, iso, side, "Centers subs for solid low foundation." },
    { 1, boost, iso, stereo, "Strengthens kick and low-bass punch." },
    { 1, boost, iso, mid, "Strengthens bass punch; adds warmth to kick and body." },
    { 1, boost, iso, side, "Adds low-end width for natural room feel." },
    { 1, cut, iso, stereo, "Controls boom; firms up bottom." },
    { 1, cut, iso, mid, "Clears low buildup; improves definition and focus." },
    { 1, cut, iso, side, "Focuses low punch; avoids smeared bass image." },
    { 2, boost, iso, stereo, "Adds body and warmth." },
    { 2, boost, iso, mid, "Adds warmth and fullness to the mix core." },
    { 2, boost, iso, side, "Expands stereo warmth; gives body to sides." },
    { 2, cut, iso, stereo, "Clears mud; improves definition." },
    { 2, cut, iso, mid, "Reduces muddiness; enhances clarity and headroom." },
    { 2, cut, iso, side, "Clears low-mid haze; tightens stereo image." },
    { 3, boost, iso, stereo, "Adds fullness and low-mid weight." },
    { 3, boost, iso, mid, "Restores lower-mid presence; makes mix fuller." },
    { 3, boost, iso, side, "Adds depth and gentle stereo body." },
    { 3, cut, iso, stereo, "Reduces boxiness; opens mix." },
    { 3, cut, iso, mid, "Removes boxiness; opens the soundstage." },
    { 3, cut, iso, side, "Reduces muddy sides; improves low clarity." },
    { 4, boost, iso, stereo, "Adds punch and mid density." },
    { 4, boost, iso, mid, "Adds mid warmth and glue between instruments." },
    { 4, boost, iso, side, "Enhances wide mid textures (guitars, keys)." },
    { 4, cut, iso, stereo, "Clears congestion; improves clarity." },
    { 4, cut, iso, mid, "Reduces congestion; gives space to vocals and snare." },
    { 4, cut, iso, side, "Centers focus; improves vocal definition." },
    { 5, boost, iso, stereo, "Adds vocal/guitar presence." },
    { 5, boost, iso, mid, "Adds presence; helps lead instruments cut through." },
    { 5, boost, iso, side, "Opens mid stereo field; improves separation." },
    { 5, cut, iso, stereo, "Softens forward mids." },
    { 5, cut, iso, mid, "Softens aggressive mids; improves smoothness." },
    { 5, cut, iso, side, "Controls mid harshness; balances image." },
    { 6, boost, iso, stereo, "Enhances attack and definition." },
    { 6, boost, iso, mid, "Lifts clarity and definition for vocals and guitars." },
    { 6, boost, iso, side, "Adds width and liveliness to upper mids." },
    { 6, cut, iso, stereo, "Tames harshness or glare." },
    { 6, cut, iso, mid, "Controls harsh midrange; reduces ear fatigue." },
    { 6, cut, iso, side, "Softens brittle stereo presence." },
    { 7, boost, iso, stereo, "Adds clarity and sparkle." },
    { 7, boost, iso, mid, "Accentuates bite and transient sparkle." },
    { 7, boost, iso, side, "Expands stereo sparkle; adds brilliance." },
    { 7, cut, iso, stereo, "Smooths bright edges." },
    { 7, cut, iso, mid, "Tames sharp edges; restores natural tone." },
    { 7, cut, iso, side, "Reduces sharp stereo top; smooths highs." },
    { 8, boost, iso, stereo, "Adds sheen and brilliance." },
    { 8, boost, iso, mid, "Adds air, brightness, and mix openness." },
    { 8, boost, iso, side, "Adds shimmer and air width." },
    { 8, cut, iso, stereo, "Controls brittle highs." },
    { 8, cut, iso, mid, "Smooths sibilance and high-end glare." },
    { 8, cut, iso, side, "Controls excessive brightness; keeps focus." },
    { 9, boost, iso, stereo, "Adds air and polish." },
    { 9, boost, iso, mid, "Enhances silky air and depth; adds polish." },
    { 9, boost, iso, side, "Introduces airy spaciousness and dimension." },
    { 9, cut, iso, stereo, "Warms the overall tone." },
    { 9, cut, iso, mid, "Reduces excessive sheen; restores analog softness." },
    { 9, cut, iso, side, "Prevents thin or phasey high field." },
    // key scales E to D#/Eb
    { 0, boost, key, stereo, "Adds sub foundation and depth." },
    { 0, boost, key, mid, "Adds sub weight and foundation." },
    { 0, boost, key, side, "Rarely used; can add low ambience width." },
    { 0, cut, key, stereo, "Tightens lows; removes rumble." },
    { 0, cut, key, mid, "Removes sub rumble; tightens low end." },
    { 0, cut, key, side, "Centers sub-energy; tightens bass image." },
    { 1, boost, key, stereo, "Reinforces low-bass punch." },
    { 1, boost, key, mid, "Reinforces bass punch and fullness." },
    { 1, boost, key, side, "Adds stereo warmth and depth." },
    { 1, cut, key, stereo, "Controls boom; firms low end." },
    { 1, cut, key, mid, "Clears boominess; firms up low region." },
    { 1, cut, key, side, "Focuses bass; improves punch." },
    { 2, boost, key, stereo, "Adds warmth and groove." },
    { 2, boost, key, mid, "Adds warmth and groove body." },
    { 2, boost, key, side, "Widens low body; natural room size." },
    { 2, cut, key, stereo, "Clears muddiness; improves separation." },
    { 2, cut, key, mid, "Opens low mids; improves separation." },
    { 2, cut, key, side, "Cleans up low stereo; increases focus." },
    { 3, boost, key, stereo, "Adds body to rhythm and tone." },
    { 3, boost, key, mid, "Adds presence and body to fundamentals." },
    { 3, boost, key, side, "Adds stereo fullness; enhances groove." },
    { 3, cut, key, stereo, "Reduces thickness; increases clarity." },
    { 3, cut, key, mid, "Reduces mud; clarifies arrangement." },
    { 3, cut, key, side, "Clears muddiness; centers main tone." },
    { 4, boost, key, stereo, "Adds low-mid richness and cohesion." },
    { 4, boost, key, mid, "Restores low-mid richness and density." },
    { 4, boost, key, side, "Expands stereo density; glues mix." },
    { 4, cut, key, stereo, "Removes boxiness; opens space." },
    { 4, cut, key, mid, "Cuts boxiness; adds depth and clarity." },
    { 4, cut, key, side, "Opens midrange focus." },
    { 5, boost, key, stereo, "Enhances mid presence and detail." },
    { 5, boost, key, mid, "Boosts tone body; helps instruments glue." },
    { 5, boost, key, side, "Widens core mids; adds openness." },
    { 5, cut, key, stereo, "Eases buildup; restores balance." },
    { 5, cut, key, mid, "Clears congestion; adds openness." },
    { 5, cut, key, side, "Centers focus; reduces phase haze." },
    { 6, boost, key, stereo, "Adds upper-mid clarity and presence." },
    { 6, boost, key, mid, "Adds definition and forwardness." },
    { 6, boost, key, side, "Adds stereo articulation and life." },
    { 6, cut, key, stereo, "Tames aggressive tone." },
    { 6, cut, key, mid, "Softens honkiness; relaxes mix center." },
    { 6, cut, key, side, "Softens edgy stereo content." },
    { 7, boost, key, stereo, "Adds sparkle and articulation." },
    { 7, boost, key, mid, "Adds clarity, vocal shine, and snap." },
    { 7, boost, key, side, "Opens upper mids; adds space around leads." },
    { 7, cut, key, stereo, "Smooths bright edges." },
    { 7, cut, key, mid, "Controls aggression; smooths presence." },
    { 7, cut, key, side, "Reduces harsh stereo energy." },
    { 8, boost, key, stereo, "Adds shimmer and brilliance." },
    { 8, boost, key, mid, "Adds air, detail, and transient lift." },
    { 8, boost, key, side, "Adds shimmer and high stereo detail." },
    { 8, cut, key, stereo, "Reduces harsh highs." },
    { 8, cut, key, mid, "Reduces brittle highs; eases fatigue." },
    { 8, cut, key, side, "Controls excessive brightness." },
    { 9, boost, key, stereo, "Adds airy polish and space." },
    { 9, boost, key, mid, "Adds silky air and depth." },
    { 9, boost, key, side, "Adds air width and space dimension." },
    { 9, cut, key, stereo, "Warms and softens top end." },
    { 9, cut, key, mid, "Softens top sheen; restores warmth." },
    { 9, cut, key, side, "Prevents over-wide or thin top." },
    // MIX
    { 0, boost, mix, stereo, "Add deep weight and sub impact" },
    { 0, boost, mix, mid, "Adds sub weight and depth to the mix core — kick and low-end bloom." },
    { 0, boost, mix, side, "Adds stereo low-end spread; use sparingly for wide bass ambience." },
    { 0, cut, mix, stereo, "Remove rumble and low-end blur" },
    { 0, cut, mix, mid, "Tightens sub energy; improves definition and prevents low-end buildup." },
    { 0, cut, mix, side, "Centers the low end; prevents smeared or unfocused stereo bass." },
    { 1, boost, mix, stereo, "Strengthen bass punch and definition" },
    { 1, boost, mix, mid, "Enhances bass punch and warmth in the center; more body and groove." },
    { 1, boost, mix, side, "Widens low warmth; subtle ambience in room or overhead mics." },
    { 1, cut, mix, stereo, "Tighten lows; reduce boomy kick/bass" },
    { 1, cut, mix, mid, "Cleans up muddiness from kick/bass overlap." },
    { 1, cut, mix, side, "Tightens stereo bass image for punch and mono stability." },
    { 2, boost, mix, stereo, "Add warmth and body" },
    { 2, boost, mix, mid, "Adds lower mid warmth and thickness to vocals and guitars." },
    { 2, boost, mix, side, "Adds body width to guitars and stereo pads." },
    { 2, cut, mix, stereo, "Reduce mud and low-mid heaviness" },
    { 2, cut, mix, mid, "Removes boxy resonance or low-mid congestion." },
    { 2, cut, mix, side, "Cleans up low-mid fog from wide instruments." },
    { 3, boost, mix, stereo, "Fill mix body and fullness" },
    { 3, boost, mix, mid, "Brings fullness and cohesion to the mix center — body for snare/vocals." },
    { 3, boost, mix, side, "Expands stereo warmth and space for rhythm guitars or reverb tails." },
    { 3, cut, mix, stereo, "Clear boxiness and low-mid clutter" },
    { 3, cut, mix, mid, "Opens the mix by reducing mud and buildup in the lower mids." },
    { 3, cut, mix, side, "Prevents boxy width; increases clarity and focus." },
    { 4, boost, mix, stereo, "Add mid punch and presence" },
    { 4, boost, mix, mid, "Adds mid punch and forwardness to the mix; strengthens body instruments." },
    { 4, boost, mix, side, "Enhances stereo body and sense of room; great for wide guitars." },
    { 4, cut, mix, stereo, "Soften buildup and hollow mids" },
    { 4, cut, mix, mid, "Clears up nasal or congested tone in the center image." },
    { 4, cut, mix, side, "Removes muddy stereo coloration from mid-heavy sources." },
    { 5, boost, mix, stereo, "Push forward midrange bite" },
    { 5, boost, mix, mid, "Brings presence and definition to mid instruments; emphasizes detail." },
    { 5, boost, mix, side, "Wider sense of mid detail; useful for percussive stereo texture." },
    { 5, cut, mix, stereo, "Remove honkiness; smooth mids" },
    { 5, cut, mix, mid, "Softens aggressive midrange; smooths vocal harshness." },
    { 5, cut, mix, side, "Tames edgy stereo presence; improves focus." },
    { 6, boost, mix, stereo, "Enhance vocal and instrument clarity" },
    { 6, boost, mix, mid, "Enhances vocal intelligibility and harmonic grit." },
    { 6, boost, mix, side, "Pushes wide vocal harmonics or stereo guitars outward." },
    { 6, cut, mix, stereo, "Tame nasal tone; soften harsh mids" },
    { 6, cut, mix, mid, "Reduces mid glare and balances crowded arrangements." },
    { 6, cut, mix, side, "Narrows image for better mono translation." },
    { 7, boost, mix, stereo, "Add edge and articulation" },
    { 7, boost, mix, mid, "Adds clarity, snap, and articulation to lead elements." },
    { 7, boost, mix, side, "Opens stereo field and adds shimmer to panned instruments." },
    { 7, cut, mix, stereo, "Smooth aggressive or piercing tones" },
    { 7, cut, mix, mid, "Tames biting upper mids; smooths brittle guitars or vocals." },
    { 7, cut, mix, side, "Reduces excessive stereo glare; keeps focus centered." },
    { 8, boost, mix, stereo, "Increase sparkle and clarity" },
    { 8, boost, mix, mid, "Adds brilliance and presence to cymbals, guitars, and vocals." },
    { 8, boost, mix, side, "Adds crisp stereo sparkle and width to cymbals, guitars, and FX." },
    { 8, cut, mix, stereo, "Reduce sibilance and brittleness" },
    { 8, cut, mix, mid, "Controls harshness or sharp sibilance." },
    { 8, cut, mix, side, "Controls sharp stereo highs; avoids phasey width." },
    { 9, boost, mix, stereo, "Add airy openness and sheen" },
    { 9, boost, mix, mid, "Introduces air and sheen to the master center image." },
    { 9, boost, mix, side, "Adds airy spaciousness and top-end shimmer in stereo field." },
    { 9, cut, mix, stereo, "Soften excessive top-end bite" },
    { 9, cut, mix, mid, "Tames excessive brightness; restores warmth and roundness." },
    { 9, cut, mix, side, "Reduces excessive brightness and restores natural width balance." },
    // MASTER
    { 0, boost, master, stereo, "Add controlled bass weight" },
    { 0, boost, master, mid, "Adds controlled sub weight and foundation; strengthens kick focus." },
    { 0, boost, master, side, "Slightly widens low ambience; use only for live feel." },
    { 0, cut, master, stereo, "Remove excess sub rumble" },
    { 0, cut, master, mid, "Tightens subs; prevents low bloom and excessive resonance." },
    { 0, cut, master, side, "Centers bass for mono solidity and punch." },
    { 1, boost, master, stereo, "Add warmth and fullness" },
    { 1, boost, master, mid, "Restores body and warmth to the mix center." },
    { 1, boost, master, side, "Adds stereo warmth and width to rhythm guitars or rooms." },
    { 1, cut, master, stereo, "Reduce muddiness and boom" },
    { 1, cut, master, mid, "Clears muddy or cloudy low-mids for tighter imaging." },
    { 1, cut, master, side, "Removes muddy side energy; improves low focus." },
    { 2, boost, master, stereo, "Strengthen mix body" },
    { 2, boost, master, mid, "Adds fullness and cohesion between rhythm and vocals." },
    { 2, boost, master, side, "Expands low-mid ambience and room tone." },
    { 2, cut, master, stereo, "Remove boxiness and congestion" },
    { 2, cut, master, mid, "Reduces boxiness; opens low-mid pocket for depth." },
    { 2, cut, master, side, "Tightens stereo image; reduces thickness." },
    { 3, boost, master, stereo, "Add lower-mid richness" },
    { 3, boost, master, mid, "Brings musical density and warmth to guitars and snare." },
    { 3, boost, master, side, "Enhances stereo body; subtle sense of space." },
    { 3, cut, master, stereo, "Lighten mix density" },
    { 3, cut, master, mid, "Reduces nasal tone; improves separation and clarity." },
    { 3, cut, master, side, "Clarifies midrange and improves depth focus." },
    { 4, boost, master, stereo, "Bring leads slightly forward" },
    { 4, boost, master, mid, "Adds presence and mid articulation to lead elements." },
    { 4, boost, master, side, "Opens stereo presence for wide instruments." },
    { 4, cut, master, stereo, "Create space around vocals/instruments" },
    { 4, cut, master, mid, "Eases harsh mids; balances forward instruments." },
    { 4, cut, master, side, "Narrows image; centers important mid content." },
    { 5, boost, master, stereo, "Improve presence and intelligibility" },
    { 5, boost, master, mid, "Accentuates vocal clarity and transient sparkle." },
    { 5, boost, master, side, "Increases sense of stereo clarity and brightness." },
    { 5, cut, master, stereo, "Reduce shoutiness or glare" },
    { 5, cut, master, mid, "Controls brittle presence; smooths harsh edges." },
    { 5, cut, master, side, "Controls harsh stereo presence; improves coherence." },
    { 6, boost, master, stereo, "Add clean brightness" },
    { 6, boost, master, mid, "Adds definition and mix openness." },
    { 6, boost, master, side, "Adds shimmer and texture to wide elements." },
    { 6, cut, master, stereo, "Tame sibilance and harshness" },
    { 6, cut, master, mid, "Reduces sharpness or sibilance; softens texture." },
    { 6, cut, master, side, "Softens harsh cymbal or reverb spread." },
    { 7, boost, master, stereo, "Lift air and depth" },
    { 7, boost, master, mid, "Adds gentle air and sheen to the mix." },
    { 7, boost, master, side, "Extends stereo air and brilliance; adds polish." },
    { 7, cut, master, stereo, "Remove brittle edge" },
    { 7, cut, master, mid, "Smooths bright edges; maintains analog warmth." },
    { 7, cut, master, side, "Tames excessive side sparkle; maintains balance." },
    { 8, boost, master, stereo, "Add fine gloss and shimmer" },
    { 8, boost, master, mid, "Extends sparkle and high-frequency breath." },
    { 8, boost, master, side, "Adds silky width and high-frequency air." },
    { 8, cut, master, stereo, "Smooth sharp highs" },
    { 8, cut, master, mid, "Prevents excessive brightness or hiss." },
    { 8, cut, master, side, "Reduces overly bright stereo sheen." },
    { 9, boost, master, stereo, "Enhance sparkle and openness" },
    { 9, boost, master, mid, "Introduces silky air; enhances overall dimension." },
    { 9, boost, master, side, "Introduces refined spaciousness and open high field." },
    { 9, cut, master, stereo, "Reduce ultra-high glare" },
    { 9, cut, master, mid, "Tames ultra-top energy; keeps natural smoothness." },
    { 9, cut, master, side, "Prevents thin or phasey top end." },
} };

/** Each band, cut or boost, scale group and matrix group has exactly one text. */
constexpr bool everyBandHasItsTexts()
{
    // Compares every entry with every entry, which is quadratic in the table's length. It runs
    // only at compile time, through the static_assert below, so it costs nothing when the program
    // runs.
    for (const auto& entry : bandHelpList)
    {
        // A null text means the initialiser was shorter than numBandHelpEntries, because the
        // missing rows are value-initialised. A band of -1 or of numBands itself fails the range
        // test, so every row names a band that exists.
        if (entry.text == nullptr || ! (entry.band >= 0 && entry.band < ParameterTable::numBands))
            return false;

        // Counts the rows whose slot() equals this row's slot(), the row itself included.
        int sameSlot = 0;

        // Because the row always matches itself, a table without duplicates gives exactly 1. A
        // second row for the same band, gain direction, scale group and matrix group raises the
        // count to 2.
        for (const auto& other : bandHelpList)
            sameSlot += other.slot() == entry.slot() ? 1 : 0;

        // Any count other than 1 fails the static_assert below and stops the build.
        if (sameSlot != 1)
            return false;
    }

    // Reached only when every row has a text, an in-range band and a slot no other row shares.
    return true;
}

// A new band needs its texts here: a cut and a boost text under each scale and matrix group.
static_assert (everyBandHasItsTexts(), "one text per band, cut or boost, scale group and matrix group");
} // namespace

// Publishes the verified table. Rows stay in their source order, ISO first, then key, mix and
// master, each grouped by band and then by cut or boost.
const std::array<BandHelpEntry, numBandHelpEntries> bandHelpEntries = bandHelpList;
} // namespace HelpTexts
