// The pronunciations espeak-ng writes (its en-us voice, copied from its output) in the
// learners' notation the dictionary shows.

#include "dictionaries/core/dict_phonetics.h"

#include <gtest/gtest.h>

namespace lumora::dictionaries {
namespace {

TEST(LearnerPronunciation, MachineIpaInLearnersNotation)
{
    struct Case {
        const char16_t* word;
        const char16_t* machine;
        const char16_t* learner;
    };
    const Case cases[] = {
        {u"happy", u"hˈæpi", u"ˈhæpi"},
        // The mark goes before the onset; a secondary stress after the primary is not shown.
        {u"photograph", u"fˈoʊɾəɡɹˌæf", u"ˈfoʊtəɡræf"},
        {u"understand", u"ˌʌndɚstˈænd", u"ˌʌndərˈstænd"},   // "st" begins a syllable
        {u"water", u"wˈɔːɾɚ", u"ˈwɔːtər"},
        {u"better", u"bˈɛɾɚ", u"ˈbetər"},
        {u"string", u"stɹˈɪŋ", u"strɪŋ"},                      // one syllable: no mark
        {u"extra", u"ˈɛkstɹə", u"ˈekstrə"},
        {u"restaurant", u"ɹˈɛstɹɑːnt", u"ˈrestrɑːnt"},
        {u"comfortable", u"kˈʌmftəbəl", u"ˈkʌmftəbəl"},
        {u"admire", u"ɐdmˈaɪɚ", u"ədˈmaɪər"},                 // "dm" does not: d stays behind
        {u"accuse", u"ɐkjˈuːz", u"əˈkjuːz"},
        {u"computer", u"kəmpjˈuːɾɚ", u"kəmˈpjuːtər"},
        {u"anxiety", u"æŋzˈaɪəɾi", u"æŋˈzaɪəti"},              // nothing begins with /ŋ/
        {u"kind-hearted", u"kˈaɪndhˈɑːɹɾᵻd", u"ˌkaɪndˈhɑːrtɪd"}, // the first of two primaries
        {u"about", u"ɐbˌaʊt", u"əˈbaʊt"},                      // a word has a primary stress
        // r-coloured vowels, and the r espeak-ng writes twice
        {u"arrive", u"ɚɹˈaɪv", u"əˈraɪv"},
        {u"battery", u"bˈæɾɚɹi", u"ˈbætəri"},
        {u"during", u"dˈʊɹɹɪŋ", u"ˈdʊrɪŋ"},
        {u"bird", u"bˈɜːd", u"bɜːrd"},
        {u"worry", u"wˈɜːɹi", u"ˈwɜːri"},
        {u"more", u"mˈoːɹ", u"mɔːr"},
        {u"hero", u"hˈiəɹoʊ", u"ˈhɪroʊ"},
        {u"experience", u"ɛkspˈiəɹɪəns", u"ekˈspɪriəns"},
        {u"theoretically", u"θiəɹˈɛɾɪkli", u"θiəˈretɪkli"},
        // vowels
        {u"coffee", u"kˈɔfi", u"ˈkɔːfi"},
        {u"idea", u"aɪdˈiə", u"aɪˈdiːə"},
        {u"create", u"kɹiːˈeɪt", u"kriˈeɪt"},
        {u"actual", u"ˈæktʃuːəl", u"ˈæktʃuəl"},
        {u"radioactive", u"ɹˌeɪdɪoʊˈæktɪv", u"ˌreɪdioʊˈæktɪv"},
        {u"decision", u"dᵻsˈɪʒən", u"dɪˈsɪʒən"},
        {u"Vietnamese", u"vˌiːɛtnəmˈiːz", u"ˌviːetnəˈmiːz"},
        // no flap, no glottal stop: the spelling tells t from d
        {u"editor", u"ˈɛdɪɾɚ", u"ˈedɪtər"},
        {u"ladder", u"lˈæɾɚ", u"ˈlædər"},
        {u"button", u"bˈʌʔn̩", u"ˈbʌtn"},
        {u"certainly", u"sˈɜːʔn̩li", u"ˈsɜːrtnli"},
        // phrases: word by word, every word keeps its marks
        {u"arrive at", u"ɚɹˈaɪv æt", u"əˈraɪv æt"},
        {u"grow up", u"ɡɹˈoʊ ˈʌp", u"ˈɡroʊ ˈʌp"},
        {u"a", u" ɐ", u"ə"},
        {u"", u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LearnerPronunciation(QString::fromUtf16(c.machine), QString::fromUtf16(c.word)), QString::fromUtf16(c.learner))
            << QString::fromUtf16(c.word).toStdString();
}

} // namespace
} // namespace lumora::dictionaries
