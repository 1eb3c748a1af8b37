/*
 * Asks for confirmation, then rebuilds the indexes and packs the tables in the wait window,
 * counting both for the closing message. The constructors fix the folders to work on; BotonOKClick
 * runs IndexFiles and then PackFiles2 with the same pair of progress callbacks, which tell the two
 * passes apart by one flag. The whole run sits inside guarded, whose result decides between accept
 * and reject.
 */
#include "shell/TIndexarForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "shell/Indices.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::ContextoPrincipal;
using common::TableFolders;
using common::TWaitForm;

namespace {

TableFolders CarpetasDe(const ContextoPrincipal& p) {
  TableFolders carpetas;
  carpetas.data = p.PathDatos;
  carpetas.workstation = p.PathTerminal;
  carpetas.program = p.PathPrograma;
  carpetas.photos = p.CarpetaFotos();
  carpetas.registro = p.PathRegistro;
  return carpetas;
}

}  // namespace

QString ResumenIndexado(int reindexadas, int empaquetadas) {
  // The counts go in by order: 12 and 9 read as 12 tables rebuilt and 9 packed.
  return QStringLiteral(
             "Se han reconstruido los índices de %1 tablas y se han empaquetado %2 "
             "tablas.")
      .arg(reindexadas)
      .arg(empaquetadas);
}

TIndexarForm::TIndexarForm(ContextoPrincipal& Principal, QWidget* parent)
    : TIndexarForm(Principal, CarpetasDe(Principal), parent) {}

// The folders are copied, so a later change of the paths in the context does not reach an open
// form. In the initializers, the name inside the brackets is the parameter, which hides the
// member.
TIndexarForm::TIndexarForm(ContextoPrincipal& Principal, const TableFolders& carpetas,
                           QWidget* parent)
    : QDialog(parent), Principal(Principal), Carpetas(carpetas) {
  setObjectName(QStringLiteral("IndexarForm"));
  setWindowTitle(QStringLiteral("Reconstruir índices y empaquetar bases"));
  setFixedSize(470, 200);

  Explicacion = new QLabel(QStringLiteral("Pulse el botón OK para iniciar la reconstrucción de los "
                                          "ficheros de índice y empaquetar las bases "
                                          "de datos, o pulse el botón CANCELAR para abortar el "
                                          "proceso y volver a la Ventana Principal."),
                           this);
  Explicacion->setObjectName(QStringLiteral("Explicacion"));
  Explicacion->setWordWrap(true);
  Explicacion->setAlignment(Qt::AlignCenter);

  BotonOK = new QPushButton(QStringLiteral("OK"), this);
  BotonOK->setObjectName(QStringLiteral("BotonOK"));
  ui::setWritesData(BotonOK);
  BotonOK->setDefault(true);
  BotonCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BotonOK);
  botones->addWidget(BotonCancelar);
  botones->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Explicacion, 1);
  layout->addLayout(botones);

  connect(BotonOK, &QPushButton::clicked, this, &TIndexarForm::BotonOKClick);
  ui::makeCancelButton(this, BotonCancelar);
}

void TIndexarForm::BotonOKClick() {
  // Neither button is enabled again: both outcomes close the form, so an instance serves for one
  // run.
  BotonOK->setEnabled(false);
  BotonCancelar->setEnabled(false);
  // Tables are counted as the repair reports them: one step without text for each table whose
  // index is rebuilt, one step for each table packed.
  int reindexadas = 0, empaquetadas = 0;
  // The callbacks read this when they are called, so it has to change exactly between the two
  // passes. Index steps with the texts "", "X" and "" add 2 to reindexadas; three steps after the
  // change add 3 to empaquetadas, whatever their text.
  bool empaquetando = false;
  const bool hecho = ui::guarded(this, [&] {
    common::EjecutarEnEspera(Principal, [&](TWaitForm& espera) {
      AvanceIndexado avance;
      avance.fase = [&](const QString&, int, int maximo) {
        espera.Fase(empaquetando ? QStringLiteral("Empaquetando las tablas...")
                                 : QStringLiteral("Reconstruyendo los índices..."),
                    maximo);
      };
      avance.paso = [&](const QString& texto, int posicion) {
        if (empaquetando)
          ++empaquetadas;
        else if (texto.isEmpty())
          ++reindexadas;
        espera.Paso(posicion);
      };
      IndexFiles(Carpetas, avance);
      empaquetando = true;
      PackFiles2(Carpetas, avance, &espera);
    });
  });
  // After an error the counts may cover only part of the work, so no summary is shown.
  if (!hecho) {
    reject();
    return;
  }
  ui::information(this, ResumenIndexado(reindexadas, empaquetadas));
  accept();
}

}  // namespace tav::shell
