#include "shell/TNuevoCurso.h"

#include <QComboBox>
#include <QGridLayout>
#include <QTreeView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/Ayuda.h"
#include "shell/CursosEscolares.h"
#include "shell/SelectorCarpetas.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::shell {

using common::ContextoPrincipal;
using common::MostrarAyuda;

TNuevoCurso::TNuevoCurso(ContextoPrincipal& principal, QWidget* parent) : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("NuevoCurso"));
  setWindowTitle(QStringLiteral("Nuevo Curso"));

  ListaDirectorios = new SelectorCarpetas(Principal.Raiz);
  ListaDirectorios->Unidades->setObjectName(QStringLiteral("ListaUnidades"));
  ListaDirectorios->Directorios->setObjectName(QStringLiteral("ListaDirectorios"));
  EdNuevoDir = new QLineEdit;
  EdNuevoDir->setObjectName(QStringLiteral("EdNuevoDir"));
  EdNuevoDir->setMaxLength(100);

  BCrear = new QPushButton(QStringLiteral("&OK"));
  BCerrar = new QPushButton(QStringLiteral("&Cancelar"));
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"));
  BCrear->setDefault(true);
  tav::ui::makeOkButton(this, BCrear);
  tav::ui::makeCancelButton(this, BCerrar);
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                          [this] { MostrarAyuda(this, Principal, ContextoAyuda); });

  connect(ListaDirectorios, &SelectorCarpetas::carpetaCambiada, EdNuevoDir, &QLineEdit::setText);
  tav::ui::onActivate(this, [this] { EdNuevoDir->setText(ListaDirectorios->carpetaActual()); });

  auto* botones = new QVBoxLayout;
  botones->addWidget(BCrear);
  botones->addWidget(BCerrar);
  botones->addWidget(BotonAyuda);
  botones->addStretch();

  auto* izquierda = new QVBoxLayout;
  izquierda->addWidget(new QLabel(QStringLiteral("Directorio para el nuevo curso")));
  izquierda->addWidget(EdNuevoDir);
  izquierda->addWidget(new QLabel(QStringLiteral("( Ejemplo: C:\\TAV\\C9798 )")));
  izquierda->addWidget(ListaDirectorios, 1);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(izquierda, 1);
  layout->addLayout(botones);
  resize(460, 360);
  EdNuevoDir->setText(ListaDirectorios->carpetaActual());
}

QString TNuevoCurso::carpeta() const { return EdNuevoDir->text().trimmed(); }

}  // namespace tav::shell
