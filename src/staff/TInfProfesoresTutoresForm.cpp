/*
 * Lists the teachers who tutor a group this year, narrowed on screen by a one-character shift and
 * a level, and prints the tutors from a scratch table. A change in either control runs
 * seleccionar, which refreshes wwProfesTable and then shows the count or a message;
 * CondicionPropia supplies this form's part of the filter. Iniciado keeps those handlers quiet
 * until the constructor has finished. Printing puts a wider filter on the same table, so it must
 * end by selecting again.
 */
#include "staff/TInfProfesoresTutoresForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

using data::CompareOp;
using data::Condition;
using data::TableDataset;

namespace {

using tav::core::u;

}  // namespace

// ---- Tutores ----

TInfProfesoresTutoresForm::TInfProfesoresTutoresForm(common::ContextoPrincipal& principal,
                                                     QWidget* parent)
    : TListadoProfesores(principal, parent, QStringLiteral("InfProfesoresTutoresForm"),
                         QStringLiteral("Profesores Tutores"), Curso::Siempre) {
  TurnoEdit = new QLineEdit(this);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(1);
  TurnoEdit->setMaximumWidth(40);
  // A typed letter is put in capitals. setText emits textChanged but not textEdited, so this slot
  // does not call itself.
  connect(TurnoEdit, &QLineEdit::textEdited, TurnoEdit,
          [this](const QString& s) { TurnoEdit->setText(s.toUpper()); });
  NivelBoxEdit = new QComboBox(this);
  NivelBoxEdit->setObjectName(QStringLiteral("NivelBoxEdit"));
  NivelBoxEdit->addItem(QStringLiteral("Todos"));
  {
    auto niveles = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("NIVELES"),
                                   QStringLiteral("NIVELES"));
    niveles->forEachRow([&] {
      NivelBoxEdit->addItem(data::text(*niveles, QStringLiteral("NIVELES")));
      return true;
    });
  }
  NivelBoxEdit->setCurrentIndex(-1);
  auto* fila = new QHBoxLayout;
  AnadeEtiquetado(fila, QStringLiteral("Turno"), TurnoEdit);
  AnadeEtiquetado(fila, QStringLiteral("Nivel"), NivelBoxEdit);
  Barra->insertLayout(0, fila);
  NumeroLabel = new QLabel(this);
  NumeroLabel->setObjectName(QStringLiteral("NumeroLabel"));
  // Counting back from the end keeps the last three items of Barra behind the label: with 7 items
  // it goes in at index 4.
  Barra->insertWidget(Barra->count() - 3, NumeroLabel);
  connect(TurnoEdit, &QLineEdit::textChanged, this, [this] {
    if (Iniciado) ui::guarded(this, [this] { seleccionar(); });
  });
  connect(NivelBoxEdit, &QComboBox::currentIndexChanged, this, [this] {
    if (Iniciado) ui::guarded(this, [this] { seleccionar(); });
  });
  AnadeColumnasTutoria(*wwProfesTable);
  wwProfesDBGrid->setColumns({Columna("CLAVE", 4, u("Cód.")),
                              Columna("NOMBRE", 38, QStringLiteral("Nombre")),
                              Columna("DEPARTAMEN", 5, QStringLiteral("Dpto.")),
                              Columna("tutoria", 12, QStringLiteral("tutoria")),
                              Columna("Aten_Pad", 16, u("Atención~Padres")),
                              Columna("Aten_Alu", 16, u("Atención~Alumnos"))});
  // The first filter is set directly and not through seleccionar, so opening the form with no
  // tutors brings up no message box.
  wwProfesTable->setFilter(CondicionCursoActual() && NoVacio("TNCG"));
  MuestraNumero(NumeroLabel, *wwProfesTable);
  resize(820, 560);
  Iniciado = true;
}

// The shift counts only when one is typed, and a chosen level replaces the test for a non-empty
// TNCG. Shift T with index 0 or -1 gives TURNOTUT = T and TNCG not empty; with index 2 it gives
// TURNOTUT = T and NIVELTUT = that level's text.
Condition TInfProfesoresTutoresForm::CondicionPropia() const {
  std::vector<Condition> partes;
  if (!TurnoEdit->text().isEmpty()) partes.push_back(Igual("TURNOTUT", TurnoEdit->text()));
  if (NivelBoxEdit->currentIndex() > 0)
    partes.push_back(Igual("NIVELTUT", NivelBoxEdit->currentText()));
  else
    partes.push_back(NoVacio("TNCG"));
  return Condition::all(partes);
}

void TInfProfesoresTutoresForm::seleccionar() {
  TListadoProfesores::seleccionar();
  if (MuestraNumero(NumeroLabel, *wwProfesTable))
    wwProfesDBGrid->show();
  else
    ui::showMessage(this, QStringLiteral("No existen Profesores Tutores en el Nivel indicado"));
}

void TInfProfesoresTutoresForm::BotonImprimirClick() {
  SinRejilla([this] {
    auto filas = RecreaTabla(
        Principal.Bases,
        {QStringLiteral("TempITut"),
         Campos(QStringLiteral("TNCG C15, TNC C15, TURNO C1, NIVEL C5, CURSO C3, DEPARTAMEN C35, "
                               "NOMBRE C45, CLAVE C4, TLFNO1 C12, CARGO C5, TUTORIA C15, "
                               "TUT_PADRES C20, TUT_ALUM C25")),
         {QStringLiteral("TNCG")}});
    // The shift and level on screen do not narrow the print.
    wwProfesTable->setFilter(CondicionComun() && NoVacio("TNCG"));
    CopiaProfesores(*filas, [&](dbf::Record& fila) {
      const TableDataset& p = *wwProfesTable;
      auto v = [&](const char* c) { return data::text(p, QLatin1String(c)); };
      CopiaCampos(p, fila,
                  {QStringLiteral("DEPARTAMEN"), QStringLiteral("NOMBRE"), QStringLiteral("CLAVE"),
                   QStringLiteral("TLFNO1"), QStringLiteral("CARGO")});
      // The keys are plain joins: T, ESO, 1 and A give TNC TESO1 and TNCG TESO1A. TempITut is
      // indexed on TNCG, which keeps the groups of one shift, level and year together.
      const QString tnc = v("TURNOTUT") + v("NIVELTUT") + v("CURSOTUT");
      fila.setValue(QStringLiteral("TNCG"), tnc + v("GRUPOTUT"));
      fila.setValue(QStringLiteral("TNC"), tnc);
      fila.setValue(QStringLiteral("TURNO"), v("TURNOTUT"));
      fila.setValue(QStringLiteral("NIVEL"), v("NIVELTUT"));
      fila.setValue(QStringLiteral("CURSO"), v("CURSOTUT"));
      fila.setValue(QStringLiteral("TUTORIA"),
                    TextoTutoria(v("TURNOTUT"), v("CURSOTUT"), v("NIVELTUT"), v("GRUPOTUT")));
      fila.setValue(QStringLiteral("TUT_PADRES"), p.field(QStringLiteral("Aten_Pad"))->value());
      fila.setValue(QStringLiteral("TUT_ALUM"), p.field(QStringLiteral("Aten_Alu"))->value());
    });
    // The scratch table is released before the report that reads it is launched.
    filas.reset();
    Principal.Servicios().LanzarInforme(QStringLiteral("Inf_PTut.TLP"));
  });
  // The table still carries the print's filter here; selecting again brings back the shift and
  // level on screen.
  seleccionar();
}

}  // namespace tav::staff
