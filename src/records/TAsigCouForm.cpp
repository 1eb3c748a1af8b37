/*
 * Builds a form with one text box for each entry of ClavesCou(), fills the boxes from TAV32.INI
 * and writes them back on OK. That list drives the whole dialog: the constructor files each new
 * box in Cajas_ under its key, and FormCreate and BitBtn1Click walk the list again to find the
 * boxes there. FormCreate runs at the end of the constructor, so the dialog already holds the
 * stored values when it is shown. The typed text goes to the file just in BitBtn1Click.
 */
#include "records/TAsigCouForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/AjustesPrograma.h"
#include "common/ContextoPrincipal.h"
#include "records/ActaCou.h"
#include "ui/Guard.h"

namespace tav::records {

TAsigCouForm::TAsigCouForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("AsigCouForm"));
  setWindowTitle(QStringLiteral("Definición de asignaturas de COU"));
  // The two arrays run parallel to ClavesCou(): entry i supplies the key and caption, cajas[i] the
  // member to set and nombres[i] its object name. A key added to or moved in that list needs the
  // same change in both arrays.
  QLineEdit** cajas[] = {&Edit11,  &Edit13,  &Edit14,  &Edit15,  &Edit16,  &Edit17,
                         &Edit21,  &Edit22,  &Edit23,  &Edit24,  &Edit25,  &Edit26,
                         &EditLen, &EditFil, &EditId1, &EditId2, &EditId3, &EditId4};
  const char* nombres[] = {"Edit11",  "Edit13",  "Edit14",  "Edit15",  "Edit16",  "Edit17",
                           "Edit21",  "Edit22",  "Edit23",  "Edit24",  "Edit25",  "Edit26",
                           "EditLen", "EditFil", "EditId1", "EditId2", "EditId3", "EditId4"};
  auto* rejilla = new QGridLayout;
  // The four languages share one caption and one row.
  QHBoxLayout* idiomas = nullptr;
  for (int i = 0; i < ClavesCou().size(); ++i) {
    const ClaveCou& k = ClavesCou()[i];
    auto* caja = new QLineEdit(this);
    caja->setObjectName(QString::fromLatin1(nombres[i]));
    *cajas[i] = caja;
    Cajas_.insert(QString::fromUtf8(k.clave), caja);
    const QString rotulo = QString::fromUtf8(k.rotulo);
    if (rotulo == QLatin1String("Idiomas")) {
      // The first language entry creates the shared row; later ones only add their box to it, even
      // if other keys stand between them.
      if (!idiomas) {
        idiomas = new QHBoxLayout;
        const int fila = rejilla->rowCount();
        rejilla->addWidget(new QLabel(rotulo, this), fila, 0);
        rejilla->addLayout(idiomas, fila, 1);
      }
      idiomas->addWidget(caja);
      continue;
    }
    const int fila = rejilla->rowCount();
    rejilla->addWidget(new QLabel(rotulo, this), fila, 0);
    rejilla->addWidget(caja, fila, 1);
  }
  BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("&Cancelar"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BitBtn1);
  botones->addWidget(BitBtn2);
  auto* capas = new QVBoxLayout(this);
  capas->addLayout(rejilla);
  capas->addLayout(botones);

  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TAsigCouForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // This has to come last, because FormCreate uses the box of each key without testing that it
  // exists.
  ui::guarded(this, [this] { FormCreate(); });
}

void TAsigCouForm::FormCreate() {
  const auto ini = common::AjustesPrograma::de(Principal, common::kTav32Ini).lectura();
  for (const ClaveCou& k : ClavesCou()) {
    const QString clave = QString::fromUtf8(k.clave);
    // A key the file lacks shows the default of its entry, and OK then stores that default as an
    // ordinary value.
    Cajas_.value(clave)->setText(ini.readString(kSeccionCou, clave, QString::fromUtf8(k.defecto)));
  }
}

void TAsigCouForm::BitBtn1Click() {
  QList<core::IniFile::Change> cambios;
  for (const ClaveCou& k : ClavesCou()) {
    const QString clave = QString::fromUtf8(k.clave);
    cambios << core::IniFile::Change::write(kSeccionCou, clave, Cajas_.value(clave)->text());
  }
  // The changes go to the file in one call, and accept() comes after it, so an exception while
  // saving does not close the dialog as accepted.
  common::AjustesPrograma::de(Principal, common::kTav32Ini).apply(cambios);
  accept();
}

}  // namespace tav::records
