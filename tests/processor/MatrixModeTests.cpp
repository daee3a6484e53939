#include <gtest/gtest.h>

#include "processor/Globals.h"
#include "processor/MatrixMode.h"

#include <limits>

TEST (MatrixMode, WholeChoiceIndicesNameTheChoicesInTheParameterOrder)
{
    // The parameter's choice names, in order, and the mode each index must route as.
    const std::pair<const char*, MatrixMode> choices[] = {
        { "Stereo", MatrixMode::stereo },
        { "L", MatrixMode::left },
        { "R", MatrixMode::right },
        { "Mid", MatrixMode::mid },
        { "Side", MatrixMode::side },
    };

    ASSERT_EQ (Globals::MatrixOptionsNames.size(), numMatrixModes);

    for (int i = 0; i < numMatrixModes; ++i)
    {
        SCOPED_TRACE (choices[i].first);
        EXPECT_EQ (Globals::MatrixOptionsNames[i], choices[i].first);
        EXPECT_EQ (matrixModeOf ((double) i), choices[i].second);
    }
}

TEST (MatrixMode, ValuesBetweenOrOutsideTheChoicesNameNone)
{
    // Such a value leaves the block dry in the audio road, so it must never read as a choice.
    for (const auto value : { -1.0, -0.5, 0.5, 3.999, 4.5, 5.0, 100.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
        EXPECT_FALSE (matrixModeOf (value).has_value()) << value;

    EXPECT_EQ (matrixModeOf (-0.0), MatrixMode::stereo);
}
