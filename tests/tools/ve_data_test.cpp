// The Vietnamese-English table made by turning the English-Vietnamese meanings round: the terms
// a meaning gives, the entries and their order, and the shipped VEDic.oda (skipped when the
// build has not made it).

#include "dictionaries/ve_search.h"
#include "ve_sources.h"

#include "database/odf_file.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace lumora::database;
using namespace lumora::tools;

TEST(VeSources, TermsOfAMeaningLine)
{
    struct Case {
        const char* meaning;
        QStringList terms;
    };
    const Case cases[] = {
        {"về, nói về", {QStringLiteral("về"), QStringLiteral("nói về")}},
        {"bờ (sông, hồ)", {QStringLiteral("bờ")}},                           // brackets explain
        {"một (đứng trước danh từ số ít)", {QStringLiteral("một")}},
        {"người bi quan trên thị trường chứng khoán", {}},                    // an explanation
        {"  chạy ,  chạy   đua. ", {QStringLiteral("chạy"), QStringLiteral("chạy đua")}},
        {"cái túi, cái túi", {QStringLiteral("cái túi")}},                    // once
        {"(trợ động từ của thì tiếp diễn)", {}},
        {"nói \"hello\", chào", {QStringLiteral("chào")}},                     // English inside
    };
    for (const Case& c : cases) EXPECT_EQ(VeTerms(QString::fromUtf8(c.meaning)), c.terms) << c.meaning;
}

TEST(VeSources, EveryMeaningWordLeadsBackToItsEnglishWords)
{
    std::vector<TEvSourceEntry> src(3);
    src[0].Word = QStringLiteral("house");
    src[0].Sections = {TEvSection{QStringLiteral("danh từ"), {QStringLiteral("ngôi nhà, nhà")}, {}}};
    src[1].Word = QStringLiteral("home");
    src[1].Sections = {TEvSection{QStringLiteral("danh từ"), {QStringLiteral("nhà, gia đình")}, {}},
                       TEvSection{QStringLiteral("phó từ"), {QStringLiteral("về nhà")}, {}}};
    src[2].Word = QStringLiteral("houses");
    src[2].Root = QStringLiteral("house"); // a reference gives no meanings
    const std::vector<TVeEntry> ve = BuildVeEntries(src);
    QStringList words;
    for (const TVeEntry& e : ve) words << e.Word;
    EXPECT_EQ(words, (QStringList{QStringLiteral("gia đình"), QStringLiteral("ngôi nhà"), QStringLiteral("nhà"),
                                  QStringLiteral("về nhà")}));
    const TVeEntry& nha = ve[2];
    ASSERT_EQ(nha.Senses.size(), 2u);
    EXPECT_EQ(nha.Senses[0].English, QStringLiteral("home")); // English dictionary order
    EXPECT_EQ(nha.Senses[1].English, QStringLiteral("house"));
    EXPECT_EQ(nha.Content, QStringLiteral("<f1>nhà<p0:0><f2>home<f3> (danh từ)<f0>: nhà, gia đình<p0:0>"
                                          "<f2>house<f3> (danh từ)<f0>: ngôi nhà, nhà"));
}

TEST(VeSources, TaggedTextEscapesItsBrackets)
{
    TVeEntry e{QStringLiteral("a<b>"), {TVeSense{QStringLiteral("x"), QStringLiteral("k"), QStringLiteral("<m>")}}, {}};
    EXPECT_EQ(VeContent(e), QStringLiteral("<f1>a</>b<\\><p0:0><f2>x<f3> (k)<f0>: </>m<\\>"));
}

TEST(ShippedDictionaries, VietnameseEnglishIsTheInvertedTableInLookUpOrder)
{
    const QString dir = qEnvironmentVariable("LUMORA_PROGRAM_DATA");
    const QString path = dir + QStringLiteral("/VEDic.oda");
    if (dir.isEmpty() || !QFileInfo::exists(path)) GTEST_SKIP() << "the build has not made VEDic.oda";
    TODFFile t(path, kOdfReadOnly);
    ASSERT_EQ(t.odfState, 0);
    EXPECT_EQ(t.Version() >> 16, 2u);
    ASSERT_GT(t.Reccount(), 1000u);
    QString previous;
    std::uint32_t nha = 0;
    for (std::uint32_t r = 1; r <= t.Reccount(); ++r) {
        t.Go(r);
        const QString w = t.fu(QStringLiteral("Word"));
        ASSERT_FALSE(w.isEmpty()) << r;
        if (r > 1) {
            EXPECT_LT(lumora::dictionaries::VESortKey(previous), lumora::dictionaries::VESortKey(w)) << r;
        }
        previous = w;
        if (w == QStringLiteral("ngân hàng")) nha = r;
    }
    ASSERT_GT(nha, 0u);
    t.Go(nha);
    const auto bytes = t.ReadFromMemo(QStringLiteral("Content"));
    ASSERT_TRUE(bytes);
    const QString content = QString::fromUtf8(*bytes);
    EXPECT_TRUE(content.contains(QStringLiteral("<f2>bank<f3>"))) << content.toStdString();
}
