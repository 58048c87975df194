// Connection texts: what opens which backend, and what is refused before anything is touched.
#include "common/error.h"
#include "host/connectiontext.h"
#include "host/storeerrors.h"

#include <gtest/gtest.h>

using namespace olvex;

namespace {

// What a target names: "file PATH", or "host|port|user|password|database" then the options.
QString describe(const ConnectionTarget &t)
{
    if (t.isSqlite()) {
        return u"file " + t.filePath;
    }
    return QStringList{t.host, QString::number(t.port), t.user, t.password, t.database}.join(u'|');
}

TEST(ConnectionText, FormsOfEachBackend)
{
    // The text, the target it names, a part the connect options must hold.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"/var/lib/olvex/plant.db", "file /var/lib/olvex/plant.db", ""},
        {"sqlite:/tmp/s.db", "file /tmp/s.db", ""},
        {"SQLITE:relative/s.db", "file relative/s.db", ""},
        {"  /tmp/blank padded.db  ", "file /tmp/blank padded.db", ""},
        {"C:\\Olvex\\site.db", "file C:\\Olvex\\site.db", ""},
        {"postgresql://olvex@db1/plant", "db1|-1|olvex||plant", "connect_timeout='5'"},
        {"postgres://u:p%40ss@db1:5433/plant", "db1|5433|u|p@ss|plant", ""},
        {"postgresql:///olvex_dev?host=/var/run/postgresql", "/var/run/postgresql|-1|||olvex_dev",
         ""},
        {"postgresql://%2Fvar%2Frun%2Fpostgresql/plant", "/var/run/postgresql|-1|||plant", ""},
        {"postgresql://[::1]:6000/plant?sslmode=require", "::1|6000|||plant", "sslmode='require'"},
        {"postgresql://h/d?options=-c%20search_path%3Dx&connect_timeout=2", "h|-1|||d",
         "options='-c search_path=x'"},
        {"postgresql://h/d?user=me&dbname=other&port=7000", "h|7000|me||other", ""},
        {"postgresql://h/d?application_name=O'Neil", "h|-1|||d", "application_name='O\\'Neil'"},
    };
    for (const auto &[text, target, optionPart] : cases) {
        const ConnectionTarget t = parseConnectionText(QString::fromUtf8(text));
        EXPECT_EQ(describe(t).toStdString(), target) << text;
        EXPECT_TRUE(t.connectOptions.contains(QString::fromUtf8(optionPart)))
            << t.connectOptions.toStdString();
    }
    // An explicit timeout replaces the default one.
    EXPECT_FALSE(parseConnectionText(QStringLiteral("postgresql://h/d?connect_timeout=2"))
                     .connectOptions.contains(u"'5'"));
    // Passwords stay out of messages.
    const ConnectionTarget secret
        = parseConnectionText(QStringLiteral("postgresql://u:s3cret@h/d"));
    EXPECT_FALSE(secret.displayText().contains(u"s3cret"));
    EXPECT_TRUE(secret.displayText().contains(u"postgresql://u:"));
}

TEST(ConnectionText, BadTextsAreRefusedWithOneLine)
{
    for (const char *text :
         {"", "   ", "sqlite:", "mysql://host/db", "http://x/y", "postgresql://h:notaport/d",
          "postgresql://h:0/d", "postgresql://h:70000/d", "postgresql://h1,h2/d",
          "postgresql://h/d?host=a,b", "postgresql://h/d?frobnicate=1", "postgresql://h/d?novalue",
          "postgresql://[::1/d", "postgresql://h/d?options=a;b"}) {
        try {
            parseConnectionText(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const Error &error) {
            EXPECT_EQ(error.number(), StoreError::BadConnectionText) << text;
            EXPECT_FALSE(error.description().isEmpty());
            EXPECT_FALSE(error.description().contains(u'\n')) << text;
        }
    }
}

} // namespace
