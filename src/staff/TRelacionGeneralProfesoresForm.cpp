/*
 * Filters the teachers by post, tutorship and academic category and prints the resulting list.
 * Each filter control runs the selection again, and CondicionPropia turns the controls' state into
 * the condition for it. Printing writes two tables, the teachers and then one row with the choices
 * made, before the report is launched. The category list read in the constructor serves the combo
 * box, the calculated column and the filter alike.
 */
#include "staff/TRelacionGeneralProfesoresForm.h"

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

// ---- Relación general ----

TRelacionGeneralProfesoresForm::TRelacionGeneralProfesoresForm(common::ContextoPrincipal& principal,
                                                               QWidget* parent)
    : TListadoProfesores(principal, parent, QStringLiteral("RelacionGeneralProfesoresForm"),
                         u("Relación General de Profesores"), Curso::Casilla) {
  Categorias = LeeCategorias(Principal.Bases);
  auto marca = [this](const char* nombre, const char* texto) {
    auto* c = new QCheckBox(u(texto), this);
    c->setObjectName(QLatin1String(nombre));
    // Three items stay behind the inserted one. With 8 items the first box goes to index 5 and the
    // next, with 9, to index 6, so the boxes keep the order of the calls.
    Barra->insertWidget(Barra->count() - 3, c);
    // clicked is sent for the user's action and not for setChecked, so code that sets a box does
    // not start a selection.
    connect(c, &QCheckBox::clicked, this, [this] {
      if (Iniciado) ui::guarded(this, [this] { seleccionar(); });
    });
    return c;
  };
  Catedratico = marca("Catedratico", "Cátedra");
  JDpto = marca("JDpto", "J.Dpto.");
  Tutores = marca("Tutores", "Tutor");
  wwDBCategoriaComboBox = new QComboBox(this);
  wwDBCategoriaComboBox->setObjectName(QStringLiteral("wwDBCategoriaComboBox"));
  wwDBCategoriaComboBox->setEditable(true);
  wwDBCategoriaComboBox->addItems(Categorias.nombres);
  wwDBCategoriaComboBox->setCurrentIndex(-1);
  wwDBCategoriaComboBox->setEditText(QString());
  wwDBCategoriaComboBox->setMinimumWidth(200);
  auto* caja = new QVBoxLayout;
  caja->addWidget(new QLabel(u("Categoría Académica"), this));
  caja->addWidget(wwDBCategoriaComboBox);
  Barra->insertLayout(Barra->count() - 3, caja);
  // Connected after the list has been filled and cleared, so that filling it selects nothing. As
  // the box is editable, the signal also comes with each change of the typed text, not just with a
  // choice from the list.
  connect(wwDBCategoriaComboBox, &QComboBox::currentTextChanged, this, [this] {
    if (Iniciado) ui::guarded(this, [this] { seleccionar(); });
  });

  // The table holds only the code in CATEGORIA. This field gives the grid the name to show, and it
  // is added before the columns below refer to it.
  wwProfesTable->ensureCalculatedField(QStringLiteral("NOMCATEG"), dbf::FieldType::Character, 40);
  wwProfesTable->onCalcFields = [this](TableDataset& ds) {
    ds.field(QStringLiteral("NOMCATEG"))
        ->setValue(Categorias.nombreDe(ds.field(QStringLiteral("CATEGORIA"))->asString()));
  };
  wwProfesDBGrid->setColumns({Columna("NOMBRE", 40, QStringLiteral("NOMBRE")),
                              Columna("CATEDRA", 5, u("Cond.~Cáted.")),
                              Columna("JDEPARTAM", 5, QStringLiteral("Jef.~Depart.")),
                              Columna("DEPARTAMEN", 5, QStringLiteral("Dpto.")),
                              Columna("ALTA_BAJA", 1, QStringLiteral("Alta~Baja")),
                              Columna("TITULAR_SUST", 1, QStringLiteral("Tit.~Sust.")),
                              Columna("PROFACTUAL", 5, QStringLiteral("Curso~Actual")),
                              Columna("NOMCATEG", 40, u("Categoría académica"))});
  Pie->setText(kNoModificable);
  // Set last: until then the handlers above ignore their signals, as the form is still being
  // built.
  Iniciado = true;
}

Condition TRelacionGeneralProfesoresForm::CondicionPropia() const {
  // The conditions add up: with Catedratico and Tutores checked, a teacher must have CATEDRA set
  // and NIVELTUT not empty. A control left unchecked or empty adds no condition.
  std::vector<Condition> partes;
  if (Catedratico->isChecked()) partes.push_back(Igual("CATEDRA", true));
  if (JDpto->isChecked()) partes.push_back(Igual("JDEPARTAM", true));
  if (Tutores->isChecked()) partes.push_back(NoVacio("NIVELTUT"));
  const QString categoria = wwDBCategoriaComboBox->currentText();
  // A text that names no category maps to the empty code: the teachers without one.
  if (!categoria.isEmpty()) partes.push_back(Igual("CATEGORIA", Categorias.codigoDe(categoria, true)));
  return Condition::all(partes);
}

void TRelacionGeneralProfesoresForm::showEvent(QShowEvent* e) {
  TListadoProfesores::showEvent(e);
  if (!e->spontaneous()) ui::guarded(this, [this] { seleccionar(); });
}

void TRelacionGeneralProfesoresForm::BotonImprimirClick() {
  SinRejilla([this] {
    auto lineas = RecreaTabla(Principal.Bases, TablaPLG1());
    const QStringList copiar = NombresDe(TablaPLG1(), {QStringLiteral("PROFACTUAL")});
    CopiaProfesores(*lineas, [&](dbf::Record& fila) { CopiaCampos(*wwProfesTable, fila, copiar); });
    // The teachers' table is let go here, before the header table is created; the report is
    // launched after both are written.
    lineas.reset();
    auto cabecera = RecreaTabla(
        Principal.Bases,
        {QStringLiteral("TempPLG0"),
         Campos(QStringLiteral("PROFACTUAL L, CATEDRA L, JDEPARTAM L, TUTOR L, TITULARES C10, "
                               "SITUACION C10, CATEGORIA C50")),
         {}});
    // A choice left empty is printed as a word: with no category the header says "todas", not a
    // blank.
    auto o = [](const QString& texto, const char* vacio) {
      return texto.isEmpty() ? QString::fromLatin1(vacio) : texto;
    };
    dbf::Record fila = cabecera->blank();
    fila.setValue(QStringLiteral("PROFACTUAL"), CursoActual->isChecked());
    fila.setValue(QStringLiteral("CATEDRA"), Catedratico->isChecked());
    fila.setValue(QStringLiteral("JDEPARTAM"), JDpto->isChecked());
    fila.setValue(QStringLiteral("TUTOR"), Tutores->isChecked());
    fila.setValue(QStringLiteral("TITULARES"), o(Titulares->currentText(), "todos"));
    fila.setValue(QStringLiteral("SITUACION"), o(Situacion->currentText(), "todos"));
    fila.setValue(QStringLiteral("CATEGORIA"), o(wwDBCategoriaComboBox->currentText(), "todas"));
    cabecera->append(fila);
  });
  Principal.Servicios().LanzarInforme(QStringLiteral("GRAL_PRO.TLP"));
}

}  // namespace tav::staff
