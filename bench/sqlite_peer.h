#pragma once
// What the benchmarks that set SQLite beside the table engine share: the set-up check, a
// statement run without results, and the peer's database opened with its fast set-up (the
// file mapped and a page cache that holds it), so every comparison gives the peer the same
// caching as our side.

#include <sqlite3.h>

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace lumora::bench {

inline void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
        std::abort();
    }
}

inline void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
        std::abort();
    }
}

inline sqlite3* openSqlite(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK, "sqlite open");
    exec(db, "PRAGMA mmap_size=1073741824");
    exec(db, "PRAGMA cache_size=-1048576");
    return db;
}

} // namespace lumora::bench
