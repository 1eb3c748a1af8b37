#pragma once
// What the form tests share: a data folder and a workstation folder of their own with tables made
// from the built-in definitions, rows added straight to a table or through a dataset, message
// boxes recorded instead of shown, and typing into grid cells as the keyboard would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "ServiciosGrabados.h"
#include "UiTestSupport.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "ui/DbGrid.h"
#include "ui/MessageBox.h"

namespace formtest {

using Fila = std::initializer_list<std::pair<const char*, QVariant>>;

// Appends one row to a table of `base` (a named database or a folder) through a dataset, as a
// form saves it.
inline void anadeFila(const tav::data::Databases& bases, const QString& base, const QString& tabla, Fila valores) {
  std::unique_ptr<tav::data::TableDataset> ds(tav::data::TableDataset::openOn(&bases, nullptr, base, tabla));
  ds->append();
  for (const auto& [campo, valor] : valores) ds->field(QString::fromLatin1(campo))->setValue(valor);
  ds->post();
}

// Runs a step that a rule may refuse: the refusal's text, empty when the step went through.
inline QString rechazo(const std::function<void()>& paso) {
  try {
    paso();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

inline void sendKey(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

inline void typeText(QWidget* w, const QString& text) {
  for (QChar c : text) {
    const int key = c.isLetter() && c.unicode() < 128 ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                    : c.isDigit()                     ? Qt::Key_0 + (c.unicode() - '0')
                                                      : Qt::Key_Space;
    sendKey(w, key, QString(c));
  }
}

// Opens the editor of a cell, types `text` over what it holds and writes it into the field.
// Returns the editor's text as the keyboard left it (a mask drops the characters it refuses).
inline QString typeInCell(tav::ui::DbGrid* grid, int row, int column, const QString& text) {
  const QModelIndex cell = grid->model()->index(row, column);
  grid->setFocus();
  grid->setCurrentIndex(cell);
  grid->edit(cell);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!editor) editor = grid->viewport()->findChild<QLineEdit*>();
  if (!editor) return QStringLiteral("<no editor>");
  editor->selectAll();
  typeText(editor, text);
  const QString shown = editor->text();
  grid->commitEdit();
  QApplication::processEvents();
  return shown;
}

class Folders : public ::testing::Test {
 protected:
  Folders() : p(tav::core::InstallRoot(QStringLiteral("/tmp"))) {}

  void SetUp() override {
    uitest::ensureApplication();
    sink = std::make_unique<tav::ui::MessageSink>();
    QDir(dir.path()).mkpath(QStringLiteral("datos"));
    QDir(dir.path()).mkpath(QStringLiteral("terminal"));
    p.PathDatos = dir.filePath(QStringLiteral("datos"));
    p.PathTerminal = dir.filePath(QStringLiteral("terminal"));
    p.PathPrograma = QStringLiteral(TAV_BINARY_DIR "/programa/");
    p.PathFotos = p.PathDatos;
    p.PathRegistro = p.PathDatos;
    p.IdCentro = QStringLiteral("A");
    p.Ano = 2025;
    p.ApuntarBases();
  }
  void TearDown() override { sink.reset(); }

  QString folder(tav::common::FolderKind kind) const {
    return kind == tav::common::FolderKind::Workstation ? p.PathTerminal : p.PathDatos;
  }
  QString path(const QString& table, tav::common::FolderKind kind = tav::common::FolderKind::Data) const {
    return QDir(folder(kind)).filePath(table + QStringLiteral(".DBF"));
  }

  // An empty table as the definitions describe it.
  void create(const QString& table, tav::common::FolderKind kind = tav::common::FolderKind::Data) {
    static const auto tables = tav::common::loadTableSchemas();
    const auto* schema = tav::common::findTable(tables, table, kind);
    ASSERT_NE(schema, nullptr) << table.toStdString();
    tav::dbf::Table::create(path(table, kind), schema->def);
  }

  void row(const QString& table, const QVariantMap& values,
           tav::common::FolderKind kind = tav::common::FolderKind::Data) {
    auto t = tav::dbf::Table::open(path(table, kind));
    auto r = t->blank();
    for (auto it = values.begin(); it != values.end(); ++it) r.setValue(it.key(), it.value());
    t->append(r);
  }

  // The live rows in stored order, text without trailing blanks.
  QList<QVariantMap> rows(const QString& table, tav::common::FolderKind kind = tav::common::FolderKind::Data) const {
    QList<QVariantMap> out;
    auto t = tav::dbf::Table::open(path(table, kind), {tav::dbf::OpenMode::ReadOnly});
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
      const auto r = t->read(n);
      if (r.isDeleted()) continue;
      QVariantMap m;
      for (int i = 0; i < t->fields().size(); ++i) {
        QVariant v = r.value(i);
        if (v.typeId() == QMetaType::QString) v = v.toString().trimmed();
        m[t->fields()[i].name] = v;
      }
      out << m;
    }
    return out;
  }
  QStringList column(const QString& table, const QString& field) const {
    QStringList out;
    for (const auto& r : rows(table)) out << r.value(field).toString();
    return out;
  }

  QStringList messages() const {
    QStringList out;
    for (const auto& m : sink->messages) out << m.text;
    return out;
  }

  QTemporaryDir dir;
  tav::common::ContextoPrincipal p;
  tavtest::ServiciosGrabados& servicios = tavtest::ServiciosGrabados::en(p);
  std::unique_ptr<tav::ui::MessageSink> sink;
};

}  // namespace formtest
