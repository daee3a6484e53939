/*
 * Spells out every host parameter as a constexpr table, one Row per parameter. A Row holds the
 * Kind enum plus its range, default and default text. The rows appear in the order a host numbers
 * the parameters. A static_assert ties the row count to 81 at compile time, so adding or dropping
 * a row without updating that number stops the build.
 */
#pragma once

/** The 81 host parameters as every host has seen them since the first release, written out by hand
    in host order: identifier, display name, class, range, default and the default's text. A host
    stores automation and project state by these, so each row is a compatibility promise; the
    product keeps its own table (ParameterLayoutBuilder::create), and this one exists only
    to be checked against it, by the unit tests and by the validator on a built binary.

    Plain data (no JUCE types), so that the validator, which does not link the product, includes it
    as it is.
*/
namespace HostParameterTable
{
// The class a host sees for a parameter. It decides how the default and its text are read: as a
// stepped number, as on/off, or as a list index.
enum class Kind
{
    // A numeric value on the row's steps. Its text is a number, sometimes with a unit. The LinkEQ
    // rows use this class even though they run 0 to 1 in steps of 1, so their default text is the
    // number "0" rather than ON or OFF.
    floating,
    // A switch. Every toggle row runs 0 to 1 in steps of 1 with skew 1, and its default is 0 or 1.
    // Its default text is "ON", "OFF" or empty, depending on whether the plug-in shows a text for
    // it.
    toggle,
    // An index into a list of names, stepping by 1 from 0. A host reads the index, not the name.
    choice
};

// A plain aggregate, so each row below is brace-initialised field by field in declaration order.
// Reordering these fields would silently shift every row's values into the wrong members.
struct Row
{
    // The key a host saves automation and project state under. Changing one would break existing
    // projects even if the name stayed the same.
    const char* id;
    const char* name; // as the host shows it (Trim OUT's trailing blank included)
    Kind kind;
    // Skew 1 maps the range linearly. Skew 0.5 gives finer steps at one end, or around the middle
    // when symmetricSkew is set. For a choice, end is count - 1: Scale's 0 to 14 is 15 entries,
    // and Matrix's 0 to 4 is 5.
    double start, end, interval, skew; // the normalisable range; a choice runs 0 … count - 1
    // Set only on the ten EQ gain rows, whose range -14 to 14 is centred on 0. Their skew
    // therefore acts outward from 0 dB in both directions.
    bool symmetricSkew;
    // Every default lies within its row's range. Link Min and Link Max sit exactly at their
    // range's start of 0.1.
    double defaultValue;     // in the parameter's own unit, as the host reads it; on/off as 1/0; a choice's index
    // The text follows each row's own formatting. Trims and MainOut show two decimals and "dB"
    // ("0.00 dB"). Drive, with interval 1, shows "0 %". The Q rows show the default with two
    // decimals ("0.24"). InfoDump, the Drive Actv switches and Matrix Solo show no text, so their
    // entry is empty.
    const char* defaultText; // the plug-in's text for its default ("" where it shows none)
};

// Row position is the host's parameter index. Inserting or moving a row renumbers every later
// parameter for a host, while editing a value changes what a host reads for that parameter. Each
// row lists, in order: id, name, kind, start, end, interval, skew, symmetricSkew, default and
// default text. The ten Q Min and ten Q Max rows share the range 0.1 to 2 in steps of 0.01 but
// have different defaults per band. The two Multi rows run -50 to 50 percent.
inline constexpr Row rows[] {
    { "kx_t226_infodump_btn", "InfoDump", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 0.0, "" },
    { "kx_t226_bypass_btn", "Bypass", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 0.0, "OFF" },
    { "kx_t226_pol_btn", "Polarity Flip", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 0.0, "OFF" },
    { "kx_t226_flipeq_btn", "Flip Eq", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 0.0, "OFF" },
    { "kx_t226_eqgain31_sldr", "EQ 1", Kind::floating, -14.0, 14.0, 0.1, 0.5, true, 0.0, "0.0" },
    { "kx_t226_eqgain63_sldr", "EQ 2", Kind::floating, -14.0, 14.0, 0.1, 0.5, true, 0.0, "0.0" },
    { "kx_t226_eqgain125_sldr", "EQ 3", Kind::floating, -14.0, 14.0, 0.1, 0.5, true, 0.0, "0.0" },
    { "kx_t226_eqgain250_sldr", "EQ 4", Kind::floating, -14.0, 14.0, 0.1, 0.5, true, 0.0, "0.0" },
    { "kx_t226_eqgain500_sldr", "EQ 5", Kind::floating, -14.0, 14.0, 0.1, 0.5, true, 0.0, "0.0" },
    { "kx_t226_eqgain1k_sldr", "EQ 6", Kind::floating, -14.0, 14.0, 0.1, 0.5, true, 0.0, "0.0" },
    { "kx_t226_eqgain2k_sldr", "EQ 7", Kind::floating, -14.0, 14.0, 0.1, 0.5, true, 0.0, "0.0" },
    { "kx_t226_eqgain4k_sldr", "EQ 8", Kind::floating, -14.0, 14.0, 0.1, 0.5, true, 0.0, "0.0" },
    { "kx_t226_eqgain8k_sldr", "EQ 9", Kind::floating, -14.0, 14.0, 0.1, 0.5, true, 0.0, "0.0" },
    { "kx_t226_eqgain16k_sldr", "EQ 10", Kind::floating, -14.0, 14.0, 0.1, 0.5, true, 0.0, "0.0" },
    { "kx_t226_scale_box", "Scale", Kind::choice, 0.0, 14.0, 1.0, 1.0, false, 0.0, "ISO" },
    { "kx_t226_mainout_sldr", "MainOut", Kind::floating, -24.0, 14.0, 0.01, 1.53, false, 0.0, "0.00 dB" },
    { "kx_t226_drive_sldr", "Drive", Kind::floating, 0.0, 100.0, 1.0, 0.5, false, 0.0, "0 %" },
    { "kx_t226_minq0_sldr", "Q1 Min", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.24, "0.24" },
    { "kx_t226_minq1_sldr", "Q2 Min", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.39, "0.39" },
    { "kx_t226_minq2_sldr", "Q3 Min", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.24, "0.24" },
    { "kx_t226_minq3_sldr", "Q4 Min", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.39, "0.39" },
    { "kx_t226_minq4_sldr", "Q5 Min", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.24, "0.24" },
    { "kx_t226_minq5_sldr", "Q6 Min", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.21, "0.21" },
    { "kx_t226_minq6_sldr", "Q7 Min", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.19, "0.19" },
    { "kx_t226_minq7_sldr", "Q8 Min", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.19, "0.19" },
    { "kx_t226_minq8_sldr", "Q9 Min", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.19, "0.19" },
    { "kx_t226_minq9_sldr", "Q10 Min", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.19, "0.19" },
    { "kx_t226_maxq0_sldr", "Q1 Max", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.71, "0.71" },
    { "kx_t226_maxq1_sldr", "Q2 Max", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 1.24, "1.24" },
    { "kx_t226_maxq2_sldr", "Q3 Max", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.71, "0.71" },
    { "kx_t226_maxq3_sldr", "Q4 Max", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 1.24, "1.24" },
    { "kx_t226_maxq4_sldr", "Q5 Max", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.71, "0.71" },
    { "kx_t226_maxq5_sldr", "Q6 Max", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.71, "0.71" },
    { "kx_t226_maxq6_sldr", "Q7 Max", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.57, "0.57" },
    { "kx_t226_maxq7_sldr", "Q8 Max", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.52, "0.52" },
    { "kx_t226_maxq8_sldr", "Q9 Max", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.27, "0.27" },
    { "kx_t226_maxq9_sldr", "Q10 Max", Kind::floating, 0.1, 2.0, 0.01, 1.0, false, 0.21, "0.21" },
    { "kx_t226_voi_sldr", "Voicing", Kind::floating, -6.0, 6.0, 0.1, 1.0, false, 0.0, "0.0 dB" },
    { "kx_t226_voisat_sldr", "Voicing Sat", Kind::floating, 0.0, 100.0, 0.1, 1.0, false, 0.0, "0.0 %" },
    { "kx_t226_eqsat_sldr", "Eq Sat", Kind::floating, 0.0, 100.0, 0.1, 1.0, false, 0.0, "0.0 %" },
    { "kx_t226_linkmin_sldr", "Link Min", Kind::floating, 0.1, 2.0, 0.0001, 1.0, false, 0.1, "0.1" },
    { "kx_t226_linkmax_sldr", "Link Max", Kind::floating, 0.1, 2.0, 0.0001, 1.0, false, 0.1, "0.1" },
    { "kx_t226_linkgain_sldr", "Link Gain", Kind::floating, -14.0, 14.0, 0.1, 1.0, false, 0.0, "0.0" },
    { "kx_t226_sat1_sldr", "Drive 1", Kind::floating, 0.0, 100.0, 0.1, 1.0, false, 0.0, "0.0" },
    { "kx_t226_sat2_sldr", "Drive 2", Kind::floating, 0.0, 100.0, 0.1, 1.0, false, 0.0, "0.0" },
    { "kx_t226_sat3_sldr", "Drive 3", Kind::floating, 0.0, 100.0, 0.1, 1.0, false, 0.0, "0.0" },
    { "kx_t226_sat4_sldr", "Drive 4", Kind::floating, 0.0, 100.0, 0.1, 1.0, false, 0.0, "0.0" },
    { "kx_t226_sat5_sldr", "Drive 5", Kind::floating, 0.0, 100.0, 0.1, 1.0, false, 0.0, "0.0" },
    { "kx_t226_sat6_sldr", "Drive 6", Kind::floating, 0.0, 100.0, 0.1, 1.0, false, 0.0, "0.0" },
    { "kx_t226_drvsat0actv_btn", "Drive 1 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "" },
    { "kx_t226_drvsat1actv_btn", "Drive 2 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "" },
    { "kx_t226_drvsat2actv_btn", "Drive 3 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "" },
    { "kx_t226_drvsat3actv_btn", "Drive 4 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "" },
    { "kx_t226_drvsat4actv_btn", "Drive 5 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "" },
    { "kx_t226_drvsat5actv_btn", "Drive 6 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "" },
    { "kx_t226_linkeq0_btn", "LinkEQ1", Kind::floating, 0.0, 1.0, 1.0, 1.0, false, 0.0, "0" },
    { "kx_t226_linkeq1_btn", "LinkEQ2", Kind::floating, 0.0, 1.0, 1.0, 1.0, false, 0.0, "0" },
    { "kx_t226_linkeq2_btn", "LinkEQ3", Kind::floating, 0.0, 1.0, 1.0, 1.0, false, 0.0, "0" },
    { "kx_t226_linkeq3_btn", "LinkEQ4", Kind::floating, 0.0, 1.0, 1.0, 1.0, false, 0.0, "0" },
    { "kx_t226_linkeq4_btn", "LinkEQ5", Kind::floating, 0.0, 1.0, 1.0, 1.0, false, 0.0, "0" },
    { "kx_t226_linkeq5_btn", "LinkEQ6", Kind::floating, 0.0, 1.0, 1.0, 1.0, false, 0.0, "0" },
    { "kx_t226_linkeq6_btn", "LinkEQ7", Kind::floating, 0.0, 1.0, 1.0, 1.0, false, 0.0, "0" },
    { "kx_t226_linkeq7_btn", "LinkEQ8", Kind::floating, 0.0, 1.0, 1.0, 1.0, false, 0.0, "0" },
    { "kx_t226_linkeq8_btn", "LinkEQ9", Kind::floating, 0.0, 1.0, 1.0, 1.0, false, 0.0, "0" },
    { "kx_t226_linkeq9_btn", "LinkEQ10", Kind::floating, 0.0, 1.0, 1.0, 1.0, false, 0.0, "0" },
    { "kx_t226_eq0actv_btn", "EQ1 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "ON" },
    { "kx_t226_eq1actv_btn", "EQ2 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "ON" },
    { "kx_t226_eq2actv_btn", "EQ3 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "ON" },
    { "kx_t226_eq3actv_btn", "EQ4 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "ON" },
    { "kx_t226_eq4actv_btn", "EQ5 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "ON" },
    { "kx_t226_eq5actv_btn", "EQ6 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "ON" },
    { "kx_t226_eq6actv_btn", "EQ7 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "ON" },
    { "kx_t226_eq7actv_btn", "EQ8 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "ON" },
    { "kx_t226_eq8actv_btn", "EQ9 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "ON" },
    { "kx_t226_eq9actv_btn", "EQ10 Actv", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 1.0, "ON" },
    { "kx_t226_eqmul_sldr", "Eq Multi", Kind::floating, -50.0, 50.0, 0.1, 1.0, false, 0.0, "0.0 %" },
    { "kx_t226_drivemulti_sldr", "Drive Multi", Kind::floating, -50.0, 50.0, 0.1, 1.0, false, 0.0, "0.0 %" },
    { "kx_t226_msdi_box", "Matrix", Kind::choice, 0.0, 4.0, 1.0, 1.0, false, 0.0, "Stereo" },
    { "kx_t226_msdisolo_btn", "Matrix Solo", Kind::toggle, 0.0, 1.0, 1.0, 1.0, false, 0.0, "" },
    { "kx_t226_ingain_sldr", "Trim IN", Kind::floating, -12.0, 12.0, 0.01, 1.0, false, 0.0, "0.00 dB" },
    { "kx_t226_outgain_sldr", "Trim OUT ", Kind::floating, -12.0, 12.0, 0.01, 1.0, false, 0.0, "0.00 dB" },
};

// Derives the count from the array's size in bytes, so it always matches the number of rows
// actually written.
inline constexpr int numRows = (int) (sizeof (rows) / sizeof (rows[0]));
// Fails compilation whenever the table's row count differs from 81.
static_assert (numRows == 81);
} // namespace HostParameterTable
