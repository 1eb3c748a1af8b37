#pragma once
// What the designer tests share: a data source that answers any field, and the comparison of
// two reports by what they print.
#include <gtest/gtest.h>

#include <QSet>

#include "UiTestSupport.h"
#include "design/DesignModel.h"
#include "report/DataSource.h"
#include "report/Layout.h"
#include "report/Renderer.h"

namespace tav::design::testing {

// Two rows; any field gives its own name and the row's number, so each field prints something
// of its own wherever it is placed.
class AnyFieldSource : public report::DataSource {
 public:
  bool first() override { return (row_ = 0) < kRows; }
  bool next() override { return ++row_ < kRows; }
  bool eof() const override { return row_ >= kRows; }
  QVariant value(const QString& field) const override {
    return field.toUpper() + QLatin1Char('-') + QString::number(row_ + 1);
  }
  QStringList fieldNames() const override { return {}; }
  int count() const override { return kRows; }

 private:
  static constexpr int kRows = 2;
  int row_ = 0;
};

// What a report prints over AnyFieldSource for every source it names: the pages as pictures
// and texts, or the engine's message when it refuses the report.
struct Printed {
  QString error;
  QStringList texts;
  std::vector<QImage> pages;
};

inline Printed print(const report::Report& r) {
  QSet<QString> names;
  if (!r.source.isEmpty()) names.insert(r.source.toUpper());
  for (const auto& d : r.datasets) names.insert(d.name.toUpper());
  for (const auto& s : r.subDetails) names.insert(s.source.toUpper());
  report::Report copy = r;
  for (auto& slot : reportBands(copy))
    for (auto& e : slot.band->elements)
      if (!e.chartSource.isEmpty()) names.insert(e.chartSource.toUpper());
  std::vector<std::unique_ptr<AnyFieldSource>> owned;
  report::DataSources sources;
  for (const QString& n : names) {
    owned.push_back(std::make_unique<AnyFieldSource>());
    sources.insert(n, owned.back().get());
  }
  Printed out;
  try {
    report::LayoutOptions options;
    options.today = QDate(2026, 12, 15);
    const report::Document doc = report::layoutReport(r, sources, options);
    for (int i = 0; i < doc.pageCount(); ++i) {
      out.texts += doc.page(i).texts();
      out.pages.push_back(report::renderPageImage(doc, i, 40));
    }
  } catch (const std::exception& e) {
    out.error = QString::fromUtf8(e.what());
  }
  return out;
}

inline void expectSamePrint(const Printed& a, const Printed& b, const QString& what) {
  EXPECT_EQ(a.error, b.error) << what.toStdString();
  EXPECT_EQ(a.texts, b.texts) << what.toStdString();
  ASSERT_EQ(a.pages.size(), b.pages.size()) << what.toStdString();
  for (size_t i = 0; i < a.pages.size(); ++i)
    EXPECT_TRUE(a.pages[i] == b.pages[i]) << what.toStdString() << ", page " << i + 1;
}

}  // namespace tav::design::testing
