/*
 * Lets the user pick or type the folder for a new school year and hands it back as text. The
 * folder picker feeds the edit at the start, on activation and when its folder changes; carpeta
 * reads only the edit, so a path typed over the picked one is what counts. Nothing here creates
 * the folder or checks that it exists.
 */
#include "shell/TNuevoCurso.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "shell/CursosEscolares.h"
#include "shell/SelectorCarpetas.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::shell {

using common::ContextoPrincipal;
using common::MostrarAyuda;

TNuevoCurso::TNuevoCurso(ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("NuevoCurso"));
  setWindowTitle(QStringLiteral("Nuevo Curso"));

  ListaDirectorios = new SelectorCarpetas(Principal.Raiz);
  ListaDirectorios->Unidades->setObjectName(QStringLiteral("ListaUnidades"));
  ListaDirectorios->Directorios->setObjectName(QStringLiteral("ListaDirectorios"));
  EditCarpeta = new QLineEdit;
  EditCarpeta->setObjectName(QStringLiteral("EdNuevoDir"));
  EditCarpeta->setMaxLength(100);

  BotonCrear = new QPushButton(QStringLiteral("&OK"));
  BotonCerrar = new QPushButton(QStringLiteral("&Cancelar"));
  BotonCrear->setObjectName(QStringLiteral("BCrear"));
  BotonCerrar->setObjectName(QStringLiteral("BCerrar"));
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"));
  BotonCrear->setDefault(true);
  tav::ui::makeOkButton(this, BotonCrear);
  tav::ui::makeCancelButton(this, BotonCerrar);
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                          [this] { MostrarAyuda(this, Principal, ContextoAyuda); });

  // Works one way only: typing in the edit does not move the picker, and the next folder picked
  // replaces what was typed.
  connect(ListaDirectorios, &SelectorCarpetas::carpetaCambiada, EditCarpeta, &QLineEdit::setText);
  tav::ui::onActivate(this, [this] { EditCarpeta->setText(ListaDirectorios->carpetaActual()); });

  auto* botones = new QVBoxLayout;
  botones->addWidget(BotonCrear);
  botones->addWidget(BotonCerrar);
  botones->addWidget(BotonAyuda);
  botones->addStretch();

  auto* izquierda = new QVBoxLayout;
  izquierda->addWidget(new QLabel(QStringLiteral("Directorio para el nuevo curso")));
  izquierda->addWidget(EditCarpeta);
  izquierda->addWidget(new QLabel(QStringLiteral("( Ejemplo: C:\\TAV\\C9798 )")));
  izquierda->addWidget(ListaDirectorios, 1);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(izquierda, 1);
  layout->addLayout(botones);
  resize(460, 360);
  // The picker was built before its signal was connected, so its first folder has to be fetched
  // here.
  EditCarpeta->setText(ListaDirectorios->carpetaActual());
}

// Spaces at both ends are dropped: " C:\TAV\C9798 " gives "C:\TAV\C9798", and an edit holding only
// spaces gives an empty text.
QString TNuevoCurso::carpeta() const { return EditCarpeta->text().trimmed(); }

}  // namespace tav::shell
