#pragma once

#include <gtest/gtest.h>

#include <string>

namespace skyloop::test
{
/** Names each instance of a parameterised suite after its case's `name` member, for the tables of
    cases whose rows carry a name: INSTANTIATE_TEST_SUITE_P (Prefix, Suite, testing::ValuesIn (cases), CaseName()). */
struct CaseName
{
    template <typename Case>
    std::string operator() (const testing::TestParamInfo<Case>& instance) const
    {
        return std::string (instance.param.name);
    }
};
} // namespace skyloop::test
