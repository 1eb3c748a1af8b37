/*
 * Gives each test its own temporary folder holding three empty tables, so rows written by one test
 * never reach another. SetUp points the named database at the folder before creating the tables
 * through it; a test then opens datasets on them and fills them through append and post, under the
 * same rules as any other edit.
 */
#pragma once
// Temporary data folder with small tables, for the dataset tests.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/Databases.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"

namespace tav::data::test {

using dbf::FieldDef;
using dbf::TagDef;

// With distinct set, a second row with the same key is refused on post; the separate unique flag,
// untouched here, indexes one row per key instead.
inline TagDef tag(const char* name, const char* expression, bool distinct = false) {
  TagDef t;
  t.name = QString::fromLatin1(name);
  t.expression = QString::fromLatin1(expression);
  t.distinct = distinct;
  return t;
}

class DatasetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    db_.setPath(kTavDatos, dir_.path());
    // Pupils: EXPED unique key, NIVEL+CURSO compound tag.
    createScratchTable(
        db_, kTavDatos, "ALUMNOS",
        {FieldDef::C("EXPED", 6), FieldDef::C("NOMBRE", 30), FieldDef::C("NIVEL", 5),
         FieldDef::C("CURSO", 3), FieldDef::N("NOTA", 5, 2), FieldDef::D("FECHA"),
         FieldDef::L("REPITE"), FieldDef::C("PAIS", 3)},
        {tag("EXPED", "EXPED", true), tag("NIVCUR", "NIVEL+CURSO"), tag("NOMBRE", "NOMBRE")});
    // Absences: detail of a pupil by EXPED.
    createScratchTable(db_, kTavDatos, "FALTAS",
                       {FieldDef::C("EXPED", 6), FieldDef::D("FECHA"), FieldDef::N("HORAS", 3)},
                       {tag("EXPED", "EXPED")});
    // PAIS here is the country's name, while PAIS in ALUMNOS holds its CODIGO, so a look-up joins
    // PAIS to CODIGO.
    createScratchTable(
        db_, kTavDatos, "PAISES",
        {FieldDef::C("PAIS", 40), FieldDef::C("CODIGO", 3), FieldDef::C("NACIONALID", 20)},
        {tag("PAIS", "PAIS", true), tag("CODIGO", "CODIGO")});
  }

  // A dataset opened on a table of the data folder.
  std::unique_ptr<TableDataset> open(const QString& table, const QString& tag = {},
                                     bool readOnly = false) {
    return std::unique_ptr<TableDataset>(
        TableDataset::openOn(&db_, nullptr, "tavdatos", table, tag, {.readOnly = readOnly}));
  }

  static void add(TableDataset& ds,
                  std::initializer_list<std::pair<const char*, QVariant>> values) {
    ds.append();
    for (const auto& [name, v] : values) ds.field(QString::fromLatin1(name))->setValue(v);
    // A refused row throws from here and leaves the dataset in insert state.
    ds.post();
  }

  // Stored as 3, 1, 12, 2, so that record order, tag EXPED (text order: 1, 12, 2, 3) and tag
  // NOMBRE (1, 2, 3, 12) all differ. Tests rely on these orders and on the NOTA total, 24.75.
  void addPupils(TableDataset& ds) {
    add(ds, {{"EXPED", "3"},
             {"NOMBRE", "GARCIA LUIS"},
             {"NIVEL", "ESO"},
             {"CURSO", "1"},
             {"NOTA", 5.5},
             {"PAIS", "724"}});
    add(ds, {{"EXPED", "1"},
             {"NOMBRE", "ALONSO ANA"},
             {"NIVEL", "ESO"},
             {"CURSO", "2"},
             {"NOTA", 8.0},
             {"PAIS", "250"}});
    add(ds, {{"EXPED", "12"},
             {"NOMBRE", "PEREZ EVA"},
             {"NIVEL", "BACH"},
             {"CURSO", "1"},
             {"NOTA", 4.0},
             {"PAIS", "724"}});
    add(ds, {{"EXPED", "2"},
             {"NOMBRE", "DIAZ JUAN"},
             {"NIVEL", "ESO"},
             {"CURSO", "2"},
             {"NOTA", 7.25},
             {"PAIS", "999"}});
  }

  // The values of one field over the dataset, walking it from the first row.
  static QStringList column(TableDataset& ds, const QString& field) {
    QStringList out;
    // Moves the caller's dataset, posting any pending edit first, and leaves it at eof on the last
    // row.
    for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next()) out << ds.field(field)->asString();
    return out;
  }

  // Declared before db_, so the folder is removed after db_ is destroyed.
  QTemporaryDir dir_;
  Databases db_;
};

}  // namespace tav::data::test
