// Which addresses in a text are links: web and mail addresses only, without
// the sentence's punctuation after them.
#include <gtest/gtest.h>

#include "controls/MarletUrlEdit.h"

namespace tMarletUrlEdit_ {

struct TCase
{
    const char* Text;
    std::vector<std::pair<const char*, const char*>> Links;   // the address as written, the link
};

} // namespace tMarletUrlEdit_

TEST(MarletUrlEdit, FindsWebAndMailAddressesOnly)
{
    using tMarletUrlEdit_::TCase;
    const TCase cases[] = {
        {"Siehe https://schule.test/plan?x=1&y=2, dann", {{"https://schule.test/plan?x=1&y=2", "https://schule.test/plan?x=1&y=2"}}},
        {"Am Ende www.schule.test.", {{"www.schule.test", "http://www.schule.test"}}},
        {"(mailto:sek@schule.test)", {{"mailto:sek@schule.test", "mailto:sek@schule.test"}}},
        {"Die Seite http://wiki.test/Plan_(neu)!", {{"http://wiki.test/Plan_(neu)", "http://wiki.test/Plan_(neu)"}}},
        {"HTTP://A.TEST und http://b.test/x;", {{"HTTP://A.TEST", "http://a.test"}, {"http://b.test/x", "http://b.test/x"}}},
        // Nothing else is a link: files, scripts, other schemes, no host.
        {"file:///etc/passwd javascript:alert(1) ftp://x.test smb://server/share", {}},
        {"http:// und mailto: allein", {}},
        {"nichtwww.schule.test und a@b.test", {}},
    };
    for (const TCase& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        SCOPED_TRACE(c.Text);
        const std::vector<TMarletDetectedUrl> found = FindUrlsInText(text);
        ASSERT_EQ(found.size(), c.Links.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(text.mid(found[i].Start, found[i].Length), QString::fromUtf8(c.Links[i].first));
            EXPECT_EQ(found[i].Url, QUrl(QString::fromUtf8(c.Links[i].second)));
        }
    }
}
