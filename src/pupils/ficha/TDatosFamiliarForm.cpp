/*
 * Builds a dialog for editing one relative of the pupil, whose data lives in F_ and ...FAM columns
 * of the pupil's own row. The constructor does all the work: it stacks the personal fields in a
 * grid, adds the address group below and hands the finished layout to Montar. Field, address and
 * mounting helpers come from FilaAlumnoForm, as does the Alumnos dataset.
 */
#include "pupils/ficha/TDatosFamiliarForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "data/TableDataset.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"

namespace tav::pupils {

TDatosFamiliarForm::TDatosFamiliarForm(common::ContextoPrincipal& principal, QWidget* parent)
    : FilaAlumnoForm(principal, parent) {
  setObjectName(QStringLiteral("DatosFamiliarForm"));
  setWindowTitle(QStringLiteral("Familiar"));

  auto* rejilla = new QGridLayout;
  // Adds a caption and a bound combo at rowCount(), the row after the last one in the grid. Rows
  // thus appear in the order of the calls, which alternate with those to Campo.
  const auto combo = [&](const QString& titulo, const QString& campo, const ui::ChoiceList& items) {
    auto* c = new ui::DbComboBox(this);
    c->setObjectName(campo);
    c->setItems(items);
    // Lets the user return the field to no value, which none of the listed items offers.
    c->setAllowClear(true);
    c->setField(Alumnos, campo);
    const int fila = rejilla->rowCount();
    rejilla->addWidget(new QLabel(titulo, this), fila, 0);
    rejilla->addWidget(c, fila, 1);
  };
  Campo(rejilla, QStringLiteral("Nombre"), QStringLiteral("NOMFAM"));
  ui::ChoiceList tratamientos;
  // Caption and stored value are the same text here, unlike F_SEXO below, where "Hombre" is stored
  // as "H".
  for (const char* t : {"de", "del", "de la", "de los", "de las"})
    tratamientos << qMakePair(QString::fromLatin1(t), QString::fromLatin1(t));
  combo(QStringLiteral("Tratamiento"), QStringLiteral("F_TTO"), tratamientos);
  Campo(rejilla, QStringLiteral("Apellidos"), QStringLiteral("APELLFAM"));
  combo(QStringLiteral("Sexo"), QStringLiteral("F_SEXO"),
        {qMakePair(QStringLiteral("Hombre"), QStringLiteral("H")),
         qMakePair(QStringLiteral("Mujer"), QStringLiteral("M"))});
  Campo(rejilla, QStringLiteral("Parentesco"), QStringLiteral("PARENTESCO"));

  auto* cuerpo = new QVBoxLayout;
  cuerpo->addLayout(rejilla);
  cuerpo->addWidget(GrupoDireccion(
      QStringLiteral("Dirección"), QStringLiteral("nombre vía"),
      {QStringLiteral("F_TIPOVIA"), QStringLiteral("F_DIREC"), QStringLiteral("F_NUMVIA"),
       QStringLiteral("F_VIVIENDA"), QStringLiteral("F_NUMVIV"), QStringLiteral("F_PISO"),
       QStringLiteral("F_PUERTA"), QStringLiteral("F_URBA"), QStringLiteral("F_DISTRITO"),
       QStringLiteral("F_LOCAL"), QStringLiteral("F_CP"), QStringLiteral("F_PROV"),
       QStringLiteral("F_PAIS")},
      true));
  Montar(cuerpo);
}

}  // namespace tav::pupils
