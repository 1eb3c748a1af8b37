#include "XbasePeer.h"

#include <xbase64/xbase64.h>

#include <QElapsedTimer>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstring>

// xbase64 3.1.2 as packaged reads the 32-bit header and node fields into a 64-bit long through a
// 4-byte copy, leaving the upper half of the result uninitialised: on x86-64 the first append
// seeks to a garbage offset and fails with "Disk Drive Seek Error". The library calls these two
// readers through its PLT, so defining them here replaces them for the whole process.
xbLong xbXBase::GetLong(const char* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
xbULong xbXBase::GetULong(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

namespace tav::bench {

namespace {
QString failure(const char* step, xbShort rc) {
  return QStringLiteral("%1: %2 (%3)")
      .arg(QLatin1String(step), QLatin1String(xbXBase::GetErrorMessage(rc)))
      .arg(rc);
}
}  // namespace

PeerResult xbaseAppend(const QString& dir, const QVector<BenchRow>& rows) {
  PeerResult result;
  const QByteArray base = QFile::encodeName(dir) + "/XBPEER";
  xbSchema schema[] = {
      {"NOMBRE", XB_CHAR_FLD, 30, 0},
      {"NUMERO", XB_NUMERIC_FLD, 6, 0},
      {"FECHA", XB_DATE_FLD, 8, 0},
      {"CIUDAD", XB_CHAR_FLD, 20, 0},
      {"", 0, 0, 0},
  };
  xbXBase x;
  xbDbf dbf(&x);
  xbNdx byName(&dbf), byNumber(&dbf), byDate(&dbf);
  xbShort rc = dbf.CreateDatabase((base + ".DBF").constData(), schema, XB_OVERLAY);
  if (rc != XB_NO_ERROR) {
    result.error = failure("CreateDatabase", rc);
    return result;
  }
  struct Ix {
    xbNdx* ndx;
    const char* file;
    const char* expr;
  };
  const Ix ixs[] = {{&byName, "XBNAME.NDX", "NOMBRE"},
                    {&byNumber, "XBNUM.NDX", "NUMERO"},
                    {&byDate, "XBDATE.NDX", "FECHA"}};
  for (const Ix& ix : ixs) {
    // CreateIndex also attaches the index to the table, so AppendRecord maintains it.
    rc = ix.ndx->CreateIndex((QFile::encodeName(dir) + '/' + ix.file).constData(), ix.expr,
                             XB_NOT_UNIQUE, XB_OVERLAY);
    if (rc != XB_NO_ERROR) {
      result.error = failure("CreateIndex", rc);
      return result;
    }
  }
  // Single user, no locks: the fairest comparison with our engine's exclusive open.
  dbf.AutoLockOff();

  char number[16], date[16];
  QElapsedTimer timer;
  timer.start();
  for (const BenchRow& r : rows) {
    dbf.BlankRecord();
    std::snprintf(number, sizeof number, "%d", r.number);
    std::snprintf(date, sizeof date, "%04d%02d%02d", r.date.year(), r.date.month(), r.date.day());
    dbf.PutField(xbShort(0), r.name.constData());
    dbf.PutField(xbShort(1), number);
    dbf.PutField(xbShort(2), date);
    dbf.PutField(xbShort(3), r.city.constData());
    rc = dbf.AppendRecord();
    if (rc != XB_NO_ERROR) {
      result.error = failure("AppendRecord", rc);
      return result;
    }
  }
  const long count = dbf.NoOfRecords();
  dbf.CloseDatabase();
  if (count != rows.size()) {
    result.error =
        QStringLiteral("xbase64 holds %1 records, expected %2").arg(count).arg(rows.size());
    return result;
  }
  result.seconds = timer.nsecsElapsed() / 1e9;
  result.ok = true;
  return result;
}

}  // namespace tav::bench
