// Connection texts: what opens which backend, and what is refused before anything is touched.
#include "common/error.h"
#include "host/connectiontext.h"
#include "host/storeerrors.h"

#include <gtest/gtest.h>

using namespace olvex;

namespace {

TEST(ConnectionText, SqliteForms)
{
    struct Case
    {
        const char *text;
        const char *path;
    };
    for (const Case &c :
         {Case{"/var/lib/olvex/plant.db", "/var/lib/olvex/plant.db"}, Case{"plant.db", "plant.db"},
          Case{"sqlite:/tmp/s.db", "/tmp/s.db"}, Case{"SQLITE:relative/s.db", "relative/s.db"},
          Case{"sqlite:///tmp/s.db", "/tmp/s.db"},
          Case{"  /tmp/blank padded.db  ", "/tmp/blank padded.db"},
          Case{"C:\\Olvex\\site.db", "C:\\Olvex\\site.db"}}) {
        const ConnectionTarget t = parseConnectionText(QString::fromUtf8(c.text));
        EXPECT_TRUE(t.isSqlite()) << c.text;
        EXPECT_EQ(t.filePath, QString::fromUtf8(c.path)) << c.text;
    }
}

TEST(ConnectionText, PostgresUris)
{
    struct Case
    {
        const char *text;
        const char *host;
        int port;
        const char *user;
        const char *password;
        const char *database;
        const char *optionPart; // must appear in the connect options
    };
    const Case cases[] = {
        {"postgresql://olvex@db1/plant", "db1", -1, "olvex", "", "plant", "connect_timeout='5'"},
        {"postgres://u:p%40ss@db1:5433/plant", "db1", 5433, "u", "p@ss", "plant", ""},
        {"postgresql:///olvex_dev?host=/var/run/postgresql", "/var/run/postgresql", -1, "", "",
         "olvex_dev", ""},
        {"postgresql://%2Fvar%2Frun%2Fpostgresql/plant", "/var/run/postgresql", -1, "", "", "plant",
         ""},
        {"postgresql://[::1]:6000/plant?sslmode=require", "::1", 6000, "", "", "plant",
         "sslmode='require'"},
        {"postgresql://h/d?options=-c%20search_path%3Dx&connect_timeout=2", "h", -1, "", "", "d",
         "options='-c search_path=x'"},
        {"postgresql://h/d?user=me&dbname=other&port=7000", "h", 7000, "me", "", "other", ""},
        {"postgresql://h/d?application_name=O'Neil", "h", -1, "", "", "d",
         "application_name='O\\'Neil'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ConnectionTarget t = parseConnectionText(QString::fromUtf8(c.text));
        EXPECT_FALSE(t.isSqlite());
        EXPECT_EQ(t.host, QString::fromUtf8(c.host));
        EXPECT_EQ(t.port, c.port);
        EXPECT_EQ(t.user, QString::fromUtf8(c.user));
        EXPECT_EQ(t.password, QString::fromUtf8(c.password));
        EXPECT_EQ(t.database, QString::fromUtf8(c.database));
        EXPECT_TRUE(t.connectOptions.contains(QString::fromUtf8(c.optionPart)))
            << t.connectOptions.toStdString();
    }
    // An explicit timeout replaces the default one.
    EXPECT_FALSE(parseConnectionText(QStringLiteral("postgresql://h/d?connect_timeout=2"))
                     .connectOptions.contains(u"'5'"));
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

TEST(ConnectionText, PasswordsStayOutOfMessages)
{
    const ConnectionTarget t = parseConnectionText(QStringLiteral("postgresql://u:s3cret@h/d"));
    EXPECT_FALSE(t.displayText().contains(u"s3cret"));
    EXPECT_TRUE(t.displayText().contains(u"postgresql://u:"));
}

} // namespace
