/*
 * Keeps the course and group lists in step with the choices above them by reading the DBF tables
 * again after each change. A change of level refills the courses and then the groups; a change of
 * course or shift refills the groups alone. Refills run with the combo's signals blocked, so the
 * cascade continues through direct calls. The levels are read once, in the constructor, and the
 * getters read the widgets each time, so no choice is stored apart from them.
 */
#include "services/SeleccionAlumnos.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSet>

#include "data/Rows.h"
#include "dbf/Errors.h"

namespace tav::services {

namespace {

// The distinct values of `campo` in the rows of `tabla` that `vale` accepts, sorted; none when
// the folder has no such table.
QStringList Valores(const QString& carpeta, const QString& tabla, const QString& campo,
                    const std::function<bool(const data::TableDataset&)>& vale) {
  // The set drops duplicates after trimming, so "1A " and "1A" give one entry. The later sort is
  // by text, not by number: 1, 10, 2.
  QSet<QString> vistos;
  try {
    const data::Databases carpetas;  // the data folder is named by its path
    auto t = data::openTable(carpetas, carpeta, tabla);
    t->forEachRow([&] {
      const QString v = data::text(*t, campo).trimmed();
      if (!v.isEmpty() && vale(*t)) vistos.insert(v);
      return true;
    });
  } catch (const dbf::DbfError& e) {
    // Only a missing table counts as an empty list; other DBF errors go on to the caller.
    if (e.kind() != dbf::ErrorKind::NotFound) throw;
  }
  QStringList out(vistos.begin(), vistos.end());
  out.sort();
  return out;
}

QComboBox* Combo(QWidget* parent, const char* nombre) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(nombre));
  c->setEditable(true);
  return c;
}

// Fills `c` with `valores`, keeping its text only when it is one of them.
void Rellena(QComboBox* c, const QStringList& valores) {
  const QString antes = c->currentText();
  // Without the blocker, clear() and addItems() would emit currentTextChanged and start the
  // cascade halfway through the refill.
  const QSignalBlocker b(c);
  c->clear();
  c->addItems(valores);
  // addItems() on an empty combo makes its first item current, so the index is set explicitly:
  // with A and B on offer, an earlier C gives -1 and an empty text.
  c->setCurrentIndex(valores.indexOf(antes));
  c->setEditText(valores.contains(antes) ? antes : QString());
}

}  // namespace

SeleccionAlumnos::SeleccionAlumnos(const QString& carpetaDatos, QWidget* parent)
    : QWidget(parent), carpeta_(carpetaDatos) {
  TurnoEdit = new QLineEdit(this);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(1);
  TurnoEdit->setMaximumWidth(30);
  TurnoEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]?")), TurnoEdit));
  // textEdited comes from typing, not from setText(), so the upper-casing does not call this slot
  // again. It runs before LlenaGrupos, which reads the shift back from the widget.
  connect(TurnoEdit, &QLineEdit::textEdited, this, [this](const QString& s) {
    if (s != s.toUpper()) TurnoEdit->setText(s.toUpper());
    LlenaGrupos();
  });
  NivelComboBox = Combo(this, "NivelComboBox");
  CursoComboBox = Combo(this, "CursoComboBox");
  GrupoComboBox = Combo(this, "GrupoComboBox");
  auto* fila = new QHBoxLayout(this);
  fila->setContentsMargins(0, 0, 0, 0);
  const std::pair<const char*, QWidget*> partes[] = {{"Turno", TurnoEdit},
                                                     {"Nivel", NivelComboBox},
                                                     {"Curso", CursoComboBox},
                                                     {"Grupo", GrupoComboBox}};
  for (const auto& [texto, w] : partes) {
    fila->addWidget(new QLabel(QString::fromUtf8(texto), this));
    fila->addWidget(w);
  }
  Rellena(NivelComboBox, Valores(carpeta_, QStringLiteral("NIVELES"), QStringLiteral("NIVELES"),
                                 [](const data::TableDataset&) { return true; }));
  connect(NivelComboBox, &QComboBox::currentTextChanged, this, [this] { LlenaCursos(); });
  connect(CursoComboBox, &QComboBox::currentTextChanged, this, [this] { LlenaGrupos(); });
}

void SeleccionAlumnos::LlenaCursos() {
  const QString nivel = Nivel();
  Rellena(CursoComboBox, Valores(carpeta_, QStringLiteral("NIVCUR"), QStringLiteral("CURSO"),
                                 [&](const data::TableDataset& r) {
                                   return data::text(r, "NIVEL").trimmed() == nivel;
                                 }));
  // Rellena blocked the course combo's signals, so the groups must be refilled from here.
  LlenaGrupos();
}

void SeleccionAlumnos::LlenaGrupos() {
  if (Nivel().isEmpty() || Curso().isEmpty()) {
    Rellena(GrupoComboBox, {});
    return;
  }
  Rellena(GrupoComboBox,
          Valores(carpeta_, QStringLiteral("ALUMNOS"), QStringLiteral("GRUPO"),
                  [&](const data::TableDataset& r) {
                    // An empty shift accepts pupils of every shift, while level and course must
                    // match exactly.
                    return (Turno().isEmpty() || data::text(r, "TURNO").trimmed() == Turno()) &&
                           data::text(r, "NIVEL").trimmed() == Nivel() &&
                           data::text(r, "CURSO").trimmed() == Curso();
                  }));
}

QString SeleccionAlumnos::Turno() const { return TurnoEdit->text().trimmed(); }
QString SeleccionAlumnos::Nivel() const { return NivelComboBox->currentText().trimmed(); }
QString SeleccionAlumnos::Curso() const { return CursoComboBox->currentText().trimmed(); }
QString SeleccionAlumnos::Grupo() const { return GrupoComboBox->currentText().trimmed(); }

}  // namespace tav::services
