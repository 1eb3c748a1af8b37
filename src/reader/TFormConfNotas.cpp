/*
 * Edits the rows of the data module's TConfNotas dataset in a grid. The constructor opens the
 * dataset, hooks its beforePost event and binds the grid to it; the destructor unhooks the event,
 * settles the pending row and closes the dataset. The dataset is reached through a reference to
 * the data module, which must therefore outlive the dialog.
 */
#include "reader/TFormConfNotas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "reader/TDM.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/MessageBox.h"

namespace tav::reader {

QString TFormConfNotas::AvisoCambioClaves() {
  return QStringLiteral(
      "Ha cambiado las claves de notas de un nivel. Las hojas de ese nivel impresas antes del "
      "cambio ya no se leerán bien: imprímalas de nuevo antes de leerlas.");
}

TFormConfNotas::TFormConfNotas(TDM& dm, QWidget* owner) : QDialog(owner), dm_(dm) {
  setWindowTitle(QStringLiteral("Configuración de claves de notas"));
  data::TableDataset& t = *dm_.TConfNotas;
  t.open();
  t.field(QStringLiteral("NIVEL"))->setRequired(true);
  // Changing the codes of a level already stored is what makes its printed sheets unreadable;
  // a new level has no sheets yet.
  t.beforePost = [this](data::TableDataset& ds) {
    // An inserted row is not in Edit state and an untouched row is not modified, so neither warns.
    // avisado_ limits the warning to one for the life of the dialog, even if several levels are
    // changed. The box has only an OK button and the handler returns normally, so the change is
    // not held back.
    if (ds.state() == data::DatasetState::Edit && ds.isModified() && !avisado_) {
      // Set before the box opens, so that another post made while it is showing does not raise a
      // second one.
      avisado_ = true;
      ui::messageBox(this, AvisoCambioClaves(), QStringLiteral("Atención"), ui::Icon::Warning,
                     ui::Button::Ok);
    }
  };

  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  Rejilla->setDataset(&t);
  Rejilla->setColumns(
      {{.field = QStringLiteral("NIVEL"), .title = QStringLiteral("Nivel")},
       {.field = QStringLiteral("NOTA1"), .title = QStringLiteral("Nota1"), .width = 20},
       {.field = QStringLiteral("NOTA2"), .title = QStringLiteral("Nota2"), .width = 20},
       {.field = QStringLiteral("NOTA3"), .title = QStringLiteral("Nota3"), .width = 20}});
  BotonOk = new QPushButton(QStringLiteral("OK"), this);
  BotonOk->setObjectName(QStringLiteral("BotonOk"));
  ui::makeOkButton(this, BotonOk, [this] { dm_.TConfNotas->checkBrowseMode(); });

  auto* capa = new QVBoxLayout(this);
  capa->addWidget(Rejilla);
  auto* pie = new QHBoxLayout();
  auto* nota = new QLabel(QStringLiteral("Las claves de las  notas especificadas se emplearán  en "
                                         "la impresión de las hojas y en la lectura de las notas"),
                          this);
  nota->setWordWrap(true);
  pie->addWidget(nota, 1);
  pie->addWidget(BotonOk);
  capa->addLayout(pie);
  auto* aviso = new QLabel(QStringLiteral("Si cambia las claves de un nivel, vuelva a imprimir sus "
                                          "hojas: las impresas antes no se leerán bien."),
                           this);
  aviso->setWordWrap(true);
  capa->addWidget(aviso);
  resize(640, 360);
}

TFormConfNotas::~TFormConfNotas() {
  data::TableDataset& t = *dm_.TConfNotas;
  // The handler captures this dialog and shows a box on it, so it must be gone before the post
  // below and before the dataset is used again without the dialog.
  t.beforePost = nullptr;
  // A row still being typed when the dialog closes is kept, as the grid keeps every other.
  if (t.isActive()) {
    try {
      t.checkBrowseMode();
    } catch (...) {
      // An exception leaving a destructor would end the program, so a row that cannot be posted is
      // dropped and the close below still happens.
      t.cancel();
    }
    t.close();
  }
}

}  // namespace tav::reader
