/*
 * Edits the additional data of both parents, side by side, on the pupil's ALUMNOS row. One lambda
 * builds both columns, with the prefix "P_" or "M_" choosing the fields. Posicionado puts the
 * parents' names in the headings, and a button in each column copies the pupil's address into that
 * parent's fields through CopiarDireccion.
 */
#include "pupils/ficha/TPadresDatosAdicionalesForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/TableDataset.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::pupils {

namespace {

// The pupil's address and the parent's fields it is copied into, "P_" or "M_" in front.
const QStringList kDireccionAlumno = {
    QStringLiteral("TIPOVIA"), QStringLiteral("DIRECCION"), QStringLiteral("NUM_VIA"),
    QStringLiteral("VIVIENDA"), QStringLiteral("NUM_VIV"), QStringLiteral("PISO"),
    QStringLiteral("PUERTA"), QStringLiteral("URBA"), QStringLiteral("DISTRITO"),
    QStringLiteral("LOCALIDAD"), QStringLiteral("CP"), QStringLiteral("PROVINCIA")};
// Must keep the length and order of kDireccionAlumno, as the copy pairs them by index: entry 1
// takes DIRECCION to P_DIREC, entry 9 takes LOCALIDAD to P_LOCAL.
const QStringList kDireccionPadres = {
    QStringLiteral("TIPOVIA"), QStringLiteral("DIREC"), QStringLiteral("NUMVIA"),
    QStringLiteral("VIVIENDA"), QStringLiteral("NUMVIV"), QStringLiteral("PISO"),
    QStringLiteral("PUERTA"), QStringLiteral("URBA"), QStringLiteral("DISTRITO"),
    QStringLiteral("LOCAL"), QStringLiteral("CP"), QStringLiteral("PROV")};

// Gives the full field names in list order, for both the address group and the copy, so the two
// cannot drift apart.
QStringList conPrefijo(const QString& prefijo) {
  QStringList out;
  for (const QString& c : kDireccionPadres) out << prefijo + c;
  return out;
}

}  // namespace

TPadresDatosAdicionalesForm::TPadresDatosAdicionalesForm(common::ContextoPrincipal& principal,
                                                         QWidget* parent)
    : FilaAlumnoForm(principal, parent) {
  setObjectName(QStringLiteral("PadresDatosAdicionalesForm"));
  setWindowTitle(QStringLiteral("Padres. Datos Adicionales"));

  auto* columnas = new QHBoxLayout;
  // Builds one parent's column. etiqueta and direccion are references to the members' pointers, so
  // the widgets created here end up in LabelPadre or LabelMadre and the matching button member.
  const auto progenitor = [&](const QString& prefijo, const QString& titulo,
                              const QString& antiguo, const QString& socio, QLabel*& etiqueta,
                              QPushButton*& direccion) {
    auto* columna = new QVBoxLayout;
    etiqueta = new QLabel(titulo, this);
    // The name comes from titulo, giving "LabelPadre" for instance, and stays fixed when
    // Posicionado later replaces the visible text.
    etiqueta->setObjectName(QStringLiteral("Label") + titulo);
    QFont f = etiqueta->font();
    f.setBold(true);
    etiqueta->setFont(f);
    columna->addWidget(etiqueta);
    auto* rejilla = new QGridLayout;
    Campo(rejilla, QStringLiteral("Tfnos. adicionales"), prefijo + QStringLiteral("OTR_TFNO"));
    Campo(rejilla, QStringLiteral("E-mail"), prefijo + QStringLiteral("EMAIL"));
    auto* marcas = new QHBoxLayout;
    // Only the captions differ between father and mother; the fields are the same two behind the
    // prefix, such as P_ANTIG_A and M_ANTIG_A.
    for (const auto& [texto, campo] : {std::pair{antiguo, QStringLiteral("ANTIG_A")},
                                       std::pair{socio, QStringLiteral("FUNDAC")}}) {
      auto* c = new ui::DbCheckBox(texto, this);
      c->setObjectName(prefijo + campo);
      c->setField(Alumnos, prefijo + campo);
      marcas->addWidget(c);
    }
    rejilla->addLayout(marcas, rejilla->rowCount(), 1);
    columna->addLayout(rejilla);
    columna->addWidget(GrupoDireccion(QStringLiteral("Dirección"), QStringLiteral("Domicilio"),
                                      conPrefijo(prefijo), false));
    direccion = new QPushButton(QStringLiteral("Dirección"), this);
    direccion->setObjectName(QStringLiteral("BotonDireccion") + titulo);
    direccion->setToolTip(QStringLiteral("Copia la dirección del alumno"));
    // A click changes fields of the pupil's row, so the button is marked as one that writes data.
    ui::setWritesData(direccion);
    auto* fila = new QHBoxLayout;
    fila->addWidget(direccion);
    fila->addStretch();
    columna->addLayout(fila);
    columna->addStretch();
    columnas->addLayout(columna);
  };
  progenitor(QStringLiteral("P_"), QStringLiteral("Padre"), QStringLiteral("Antiguo alumno"),
             QStringLiteral("Socio Fundación"), LabelPadre, BotonDireccionPadre);
  progenitor(QStringLiteral("M_"), QStringLiteral("Madre"), QStringLiteral("Antigua alumna"),
             QStringLiteral("Socia Fundación"), LabelMadre, BotonDireccionMadre);
  // The buttons can be connected only now, because their pointers are set by the two progenitor
  // calls above.
  ui::connectGuarded(BotonDireccionPadre, &QPushButton::clicked, this,
                     &TPadresDatosAdicionalesForm::DireccionPadreClick);
  ui::connectGuarded(BotonDireccionMadre, &QPushButton::clicked, this,
                     &TPadresDatosAdicionalesForm::DireccionMadreClick);
  Montar(columnas);
}

// Reads the names from the row Alumnos stands on, so it has to run after the dataset has been
// placed on the pupil.
void TPadresDatosAdicionalesForm::Posicionado() {
  const auto nombre = [this](const char* nombre, const char* apellidos) {
    // simplified() trims the ends and collapses inner spaces: a missing surname leaves no trailing
    // space, and two empty fields give an empty string, which selects the fixed heading below.
    return (Alumnos->field(QString::fromLatin1(nombre))->asString() + QLatin1Char(' ') +
            Alumnos->field(QString::fromLatin1(apellidos))->asString())
        .simplified();
  };
  const QString padre = nombre("NOMPADRE", "APELLPADRE");
  const QString madre = nombre("NOMMADRE", "APELLMADRE");
  LabelPadre->setText(padre.isEmpty() ? QStringLiteral("Padre") : padre);
  LabelMadre->setText(madre.isEmpty() ? QStringLiteral("Madre") : madre);
}

void TPadresDatosAdicionalesForm::DireccionPadreClick() { CopiarDireccion(QStringLiteral("P_")); }
void TPadresDatosAdicionalesForm::DireccionMadreClick() { CopiarDireccion(QStringLiteral("M_")); }

// Overwrites the parent's twelve address fields with the pupil's current values. The row is left
// in edit state: nothing is posted here, so the copy can still be cancelled with the other
// changes.
void TPadresDatosAdicionalesForm::CopiarDireccion(const QString& prefijo) {
  // Changes already under way are kept, and the copy simply joins them.
  if (!Alumnos->isEditing()) Alumnos->edit();
  const QStringList destino = conPrefijo(prefijo);
  // The raw value is copied, not its text, and empty ones are not skipped: a blank PISO of the
  // pupil also blanks P_PISO.
  for (int i = 0; i < kDireccionAlumno.size(); ++i)
    Alumnos->field(destino[i])->setValue(Alumnos->field(kDireccionAlumno[i])->value());
}

}  // namespace tav::pupils
