// The stand-ins the WebAssembly build uses, held against the standard
// library's own where it has them.
#include "calculator/charconvfallback.h"
#include "calculator/power/bitcast.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <mpfr.h>
#include <random>
#include <string>
#include <vector>
#include <version>

namespace tallyvane {
namespace {

// The outcome of one parse in a form two parsers can be compared by: used is the number of
// characters taken from the front of the text, not a pointer.
struct Parsed {
    std::errc error;
    std::ptrdiff_t used;
    double value;
};

// Runs one text through either the fallback or the unqualified FromChars. The -1.0 put in value
// beforehand is what the failing rows below expect back, so a parser that wrote a zero or an
// infinity on failure would be caught.
Parsed ParseWith(bool useFallback, const std::string& text) {
    double value = -1.0; // left as it is on failure
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] =
        useFallback ? fallback::FromChars(first, last, value) : FromChars(first, last, value);
    return {error, end - first, value};
}

TEST(CharconvFallbackTest, ParsesAsFromChars) {
    struct Case {
        const char* text;
        std::errc error;
        std::ptrdiff_t used;
        double value;
    };
    // The rows also fix where parsing stops. A number out of range is still consumed whole, so
    // 1e400 uses 5 characters, while a text that holds no number uses 0.
    const Case cases[] = {
        {"10", std::errc{}, 2, 10.0},
        {"-3", std::errc{}, 2, -3.0},
        {"10.5", std::errc{}, 4, 10.5},
        {".5", std::errc{}, 2, 0.5},
        {"5.", std::errc{}, 2, 5.0},
        {"1e2", std::errc{}, 3, 100.0},
        {"1E+2", std::errc{}, 4, 100.0},
        {"25e-1", std::errc{}, 5, 2.5},
        {"1e", std::errc{}, 1, 1.0}, // no exponent digits: the number ends before e
        {"1e+", std::errc{}, 1, 1.0},
        {"7x", std::errc{}, 1, 7.0},
        {"0.1", std::errc{}, 3, 0.1},
        {"-0", std::errc{}, 2, -0.0},
        {"0e999999", std::errc{}, 8, 0.0},
        {"1e-310", std::errc{}, 6, 1e-310},                    // subnormal, no error
        {"2.5e-324", std::errc{}, 8, 0x1p-1074},               // rounds up to the least subnormal
        {"2.4e-324", std::errc::result_out_of_range, 8, -1.0}, // underflows to zero
        {"1e-999999999999", std::errc::result_out_of_range, 15, -1.0},
        {"1.7976931348623157e308", std::errc{}, 22, 1.7976931348623157e308},
        {"1.7976931348623159e308", std::errc::result_out_of_range, 22, -1.0},
        {"1e400", std::errc::result_out_of_range, 5, -1.0},
        // Halfway between two doubles, decided by a digit far out.
        {"9007199254740993", std::errc{}, 16, 9007199254740992.0},
        {"9007199254740993.0000000000000000000001", std::errc{}, 39, 9007199254740994.0},
        {"", std::errc::invalid_argument, 0, -1.0},
        {"-", std::errc::invalid_argument, 0, -1.0},
        {".", std::errc::invalid_argument, 0, -1.0},
        {"e5", std::errc::invalid_argument, 0, -1.0},
        {"+1", std::errc::invalid_argument, 0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed parsed = ParseWith(true, c.text);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.used, c.used);
        // Comparing bits tells -0.0 from 0.0, which == treats as equal, and allows no rounding
        // difference.
        EXPECT_EQ(BitCast<std::uint64_t>(parsed.value), BitCast<std::uint64_t>(c.value));
    }
}

// Random decimal texts of every length and exponent, parsed both ways.
TEST(CharconvFallbackTest, AgreesWithTheStandardLibraryOnRandomTexts) {
#if !defined(__cpp_lib_to_chars)
    // The skip leaves the test at this point, so the loop below is compiled but not run.
    GTEST_SKIP() << "this standard library has no floating-point from_chars to compare with";
#endif
    // With a fixed seed the engine yields the same sequence on each platform, so a failing text
    // comes up again on the next run.
    std::mt19937_64 random(18);
    const auto below = [&](unsigned n) {
        return static_cast<unsigned>(random() % n);
    };
    for (int i = 0; i < 100000; ++i) {
        std::string text = below(4) == 0 ? "-" : "";
        // Zero whole digits are possible, so empty texts, a lone minus or point, and texts such as
        // e12 come up too and exercise the refusals.
        const unsigned whole = below(25);
        for (unsigned k = 0; k < whole; ++k) {
            text += static_cast<char>('0' + below(10));
        }
        if (below(2) == 0) {
            text += '.';
            const unsigned fraction = below(25);
            for (unsigned k = 0; k < fraction; ++k) {
                text += static_cast<char>('0' + below(10));
            }
        }
        // Exponents run from -699 to 699, well past what a double holds on both sides, so overflow
        // and underflow are compared as well.
        if (below(2) == 0) {
            text += below(2) == 0 ? "e" : "E-";
            text += std::to_string(below(700));
        }
        SCOPED_TRACE(text);
        const Parsed expected = ParseWith(false, text);
        const Parsed parsed = ParseWith(true, text);
        // ASSERT ends the test at the first difference instead of reporting up to 100000 of them.
        ASSERT_EQ(parsed.error, expected.error);
        ASSERT_EQ(parsed.used, expected.used);
        ASSERT_EQ(BitCast<std::uint64_t>(parsed.value), BitCast<std::uint64_t>(expected.value));
    }
}

// Long texts around points halfway between two doubles: the digit that
// decides may lie anywhere, so a text cut short, or rounded in the wrong
// direction for its sign, takes the wrong neighbour.

// Out of range: value untouched.
constexpr double kUnderflow = 0.0;
constexpr double kOverflow = std::numeric_limits<double>::infinity();

void ExpectParsed(const std::string& text, double expected) {
    const Parsed parsed = ParseWith(true, text);
    const bool outOfRange = expected == 0.0 || std::isinf(expected);
    ASSERT_EQ(parsed.error, outOfRange ? std::errc::result_out_of_range : std::errc{})
        << text.substr(0, 60) << "... of " << text.size();
    ASSERT_EQ(parsed.used, static_cast<std::ptrdiff_t>(text.size()));
    ASSERT_EQ(BitCast<std::uint64_t>(parsed.value),
              BitCast<std::uint64_t>(outOfRange ? -1.0 : expected))
        << text.substr(0, 60) << "... of " << text.size();
}

std::size_t SignificantDigits(const std::string& mantissa) {
    const std::size_t first = mantissa.find_first_of("123456789");
    std::size_t digits = 0;
    for (std::size_t i = first; i < mantissa.size(); ++i) {
        digits += mantissa[i] != '.' ? 1 : 0;
    }
    return digits;
}

// The exact mantissa (with a point), then zeros up to a total of `length`
// significant digits, the last of them `last`.
std::string Padded(const std::string& mantissa, std::size_t length, char last) {
    std::string text = mantissa;
    text.append(length - SignificantDigits(mantissa) - 1, '0');
    return text + last;
}

// Just below the exact mantissa: its last digit one less, then nines up to
// a total of `length` significant digits.
std::string Lowered(std::string mantissa, std::size_t length) {
    const std::size_t digits = SignificantDigits(mantissa);
    char& last = mantissa[mantissa.find_last_of("123456789")];
    last = static_cast<char>(last - 1);
    mantissa.append(length - digits, '9');
    return mantissa;
}

void ExpectRoundedBothWays(const std::string& mantissa, const std::string& exponent, double below,
                           double tie, double above, const std::vector<std::size_t>& lengths) {
    SCOPED_TRACE(mantissa.substr(0, 20) + "..." + exponent);
    ASSERT_EQ(mantissa.find_last_of("0123456789"), mantissa.find_last_of("123456789"));
    for (const bool negative : {false, true}) {
        SCOPED_TRACE(negative ? "negative" : "positive");
        const std::string sign = negative ? "-" : "";
        const double side = negative ? -1.0 : 1.0;
        ExpectParsed(sign + mantissa + exponent, side * tie);
        ExpectParsed(sign + Padded(mantissa, lengths.back(), '0') + exponent, side * tie);
        for (const std::size_t length : lengths) {
            SCOPED_TRACE(length);
            ExpectParsed(sign + Padded(mantissa, length, '1') + exponent, side * above);
            ExpectParsed(sign + Lowered(mantissa, length) + exponent, side * below);
        }
    }
}

TEST(CharconvFallbackTest, RoundsLongTextsAtHalfwayPoints) {
    struct Midpoint {
        const char* mantissa; // written out exactly
        const char* exponent;
        double below;
        double tie; // the even neighbour
        double above;
    };
    const Midpoint midpoints[] = {
        // 2^-1075 (752 digits)
        {"2.47032822920623272088284396434110686182529901307162382212792841250337753635104375932649"
         "9181808179961898982823477228588654633283551779698981993873980053909390631503565951557022"
         "6392290858392449105184435931802849936536152500319370457678249219365623669863658480757001"
         "5857692699037063119282795585513329278343384093519780155312465972635795746227664652728272"
         "2005637400648549997709659947045402082816622623785739345073633900796776193057750674017632"
         "4673600968951340535537458516661134223766678604162159680461914467291840300530057530849048"
         "7653917113865916462395249126236538818796362393732804238910186723484976682350898633885879"
         "2562830275599565752445550725518931369083625477918694866799496832404970582102851318545139"
         "6213837722826145437693412532098591327667236328125",
         "e-324", kUnderflow, kUnderflow, 0x1p-1074},
        // 3 2^-1075 (752 digits)
        {"7.41098468761869816264853189302332058547589703921487146638378523751013260905313127797949"
         "7545424539885696948470431685765963899850655339096945981621940161728171894510697854671067"
         "9176872575177347315553307795408549809608457500958111373034747658096871009590975442271004"
         "7573078097111189357848386756539987835030152280559340465937397917907387238682993958184816"
         "6016912201945649993128979841136206248449867871357218035220901702390328579173252022052897"
         "4020802906854021606612375549983402671300035812486479041385743401875520901590172592547146"
         "2961751341597749387185747378709616456389087181198412716730560170454930047052695901657637"
         "7688490826798697257336652176556794107250876433756084600398490497214911746308553955635418"
         "8641513168478436313080237596295773983001708984375",
         "e-324", 0x1p-1074, 0x1p-1073, 0x1p-1073},
        // (2^53 - 1) 2^-1075, between the largest subnormal and the least normal double (768
        // digits)
        {"2.22507385850720113605740979670913197593481954635164564802342610972482222202107694551652"
         "9523908135087914149158913039621106870086438694594645527657207407820621743379988141063267"
         "3292535522868813721490129811224514518898490572223072852551331557550159143974763979834118"
         "0199932396254828901710708185069063066665599493827577257201576306269066333264756530000924"
         "5888316433037779791869612049497390377829704905051080609940730262937128958950003583799967"
         "2072543043602840788957717961509455167482434710307026091446215722898802581825451803257070"
         "1886087211312807951223342628836862232150377566662250398253433597456888442390026549819838"
         "5487948292206894721689831099698365846814022854243330660339850886445804001034933970427567"
         "18644338377048603786162277173854562306587467901408672332763671875",
         "e-308", 0x0.fffffffffffffp-1022, 0x1p-1022, 0x1p-1022},
        // 2^53 + 1 (16 digits)
        {"9007199254740993.", "", 0x1p53, 0x1p53, 0x1.0000000000001p53},
        // 2^1024 - 2^970, between the largest double and overflow (309 digits)
        {"1797693134862315807937289714053034150799341327100378269361737789804449682927647509466490"
         "1797758720709633028641669288791094655554785194040263065748867150582068190890200070838367"
         "6273854845817711531764475730270069855571366959622842914819860834936475292719074168444365"
         "510704342711559699508093042880177904174497792.",
         "", 0x1.fffffffffffffp1023, kOverflow, kOverflow},
    };
    // Where the deciding digit is: within the first 800 significant digits,
    // just either side of the 800th, and far past it.
    const std::vector<std::size_t> lengths = {770, 800, 801, 802, 100000};
    for (const Midpoint& m : midpoints) {
        ExpectRoundedBothWays(m.mantissa, m.exponent, m.below, m.tie, m.above, lengths);
    }
}

// Halfway points between random neighbours of every binade, and as often
// between subnormals of every size down to the least, written out exactly by
// MPFR.
TEST(CharconvFallbackTest, RoundsHalfwayPointsOfRandomDoubles) {
    std::mt19937_64 random(28);
    constexpr std::uint64_t kLargestBits = 0x7FEF'FFFF'FFFF'FFFF;
    mpfr_t midpoint;
    mpfr_init2(midpoint, 64); // the sum of two neighbours, exactly
    for (int i = 0; i < 300; ++i) {
        const std::uint64_t low =
            i % 4 == 0 ? random() >> (10 + random() % 54) : random() % kLargestBits;
        const double lower = BitCast<double>(low);
        const double upper = BitCast<double>(low + 1);
        mpfr_set_d(midpoint, lower, MPFR_RNDN);
        mpfr_add_d(midpoint, midpoint, upper, MPFR_RNDN);
        mpfr_div_2ui(midpoint, midpoint, 1, MPFR_RNDN);
        // 0.DIGITS times ten to the exponent; 800 digits hold any midpoint.
        mpfr_exp_t exponent = 0;
        char* digits = mpfr_get_str(nullptr, &exponent, 10, 800, midpoint, MPFR_RNDN);
        std::string mantissa = std::string("0.") + digits;
        mpfr_free_str(digits);
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        const double tie = (low & 1) == 0 ? lower : upper;
        ExpectRoundedBothWays(mantissa, "e" + std::to_string(exponent), lower,
                              tie == 0.0 ? kUnderflow : tie, upper, {780, 801, 1000});
        if (HasFatalFailure()) {
            break;
        }
    }
    mpfr_clear(midpoint);
}

// The double nearest the text as MPFR reads it: rounded once, within the
// doubles' exponent range, subnormals included; zero or infinity when out of
// that range.
double MpfrNearest(const std::string& text) {
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t number;
    mpfr_init2(number, 53);
    int inexact = mpfr_strtofr(number, text.c_str(), nullptr, 10, MPFR_RNDN);
    inexact = mpfr_check_range(number, inexact, MPFR_RNDN);
    mpfr_subnormalize(number, inexact, MPFR_RNDN);
    const double nearest = mpfr_get_d(number, MPFR_RNDN);
    mpfr_clear(number);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return nearest;
}

// Long random texts with long runs of zeros or nines, so that the digits
// that decide lie anywhere, up to far past where long texts are cut, at every
// magnitude from below the least subnormal to past the largest double.
TEST(CharconvFallbackTest, AgreesWithMpfrOnLongTexts) {
    std::mt19937_64 random(2028);
    const auto below = [&](unsigned n) {
        return static_cast<unsigned>(random() % n);
    };
    const auto digits = [&](std::string& text, unsigned count) {
        for (unsigned k = 0; k < count; ++k) {
            text += static_cast<char>('0' + below(10));
        }
    };
    for (int i = 0; i < 1000; ++i) {
        std::string text = below(2) == 0 ? "-" : "";
        digits(text, 1 + below(20));
        text += '.';
        text.append(below(1200), below(2) == 0 ? '0' : '9');
        digits(text, below(4));
        text += "e" + std::to_string(static_cast<int>(below(660)) - 340);
        SCOPED_TRACE(text);
        const double expected = MpfrNearest(text);
        ASSERT_NO_FATAL_FAILURE(ExpectParsed(text, expected));
    }
}

// A million digits before the point, or zeros after it, take as large an
// exponent back into range, and no larger one.
TEST(CharconvFallbackTest, AddsTheExponentOfAMillionDigitsExactly) {
    const std::string ones = "1" + std::string(1'000'100, '0');        // 10^1000100
    const std::string tiny = "0." + std::string(1'000'050, '0') + "1"; // 10^-1000051
    struct Case {
        std::string text;
        double value;
    };
    const Case cases[] = {
        {ones + "e-1000050", 1e50},
        {ones + "e-99999999", kUnderflow},
        {ones + "e-99999999999999999999", kUnderflow},
        {tiny + "e1000100", 1e49},
        {tiny + "e99999999", kOverflow},
        {tiny + "e99999999999999999999", kOverflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(c.text.size() - 25));
        ExpectParsed(c.text, c.value);
    }
}

TEST(CharconvFallbackTest, BitCastKeepsTheBits) {
    // The exponent field is biased by 1023, so 1035 stands for 2 to the power 12, which is 4096.
    // The next two lines check the sign bit alone and the lowest bit alone, the least subnormal.
    EXPECT_EQ(BitCastByCopy<double>(std::uint64_t{1035} << 52), 4096.0);
    EXPECT_EQ(BitCastByCopy<std::uint64_t>(-0.0), std::uint64_t{1} << 63);
    EXPECT_EQ(BitCastByCopy<double>(std::uint64_t{1}), 0x1p-1074);
}

} // namespace
} // namespace tallyvane
