/*
 * Builds a framed panel with a pupil's name, a row of read-only fields, two marks and a photo box,
 * and returns its parts in a PanelAlumno. The fields and marks are bound to alumnos and the
 * picture to fotos. The name label is bound to nothing and comes back without text, so the caller
 * has to fill it.
 */
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "pupils/Pupils.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/DbImage.h"
#include "ui/Forms.h"

namespace tav::pupils {

PanelAlumno CreaPanelAlumno(QWidget* parent, data::TableDataset* alumnos,
                            data::TableDataset* fotos) {
  PanelAlumno p;
  p.Panel = new QFrame(parent);
  p.Panel->setObjectName(QStringLiteral("PanelAlumno"));
  p.Panel->setFrameShape(QFrame::StyledPanel);
  p.NombreLabel = new QLabel(p.Panel);
  p.NombreLabel->setObjectName(QStringLiteral("NombreLabel"));
  QFont negrita = p.NombreLabel->font();
  negrita.setBold(true);
  negrita.setPointSizeF(negrita.pointSizeF() * 1.2);
  p.NombreLabel->setFont(negrita);

  auto* datos = new QHBoxLayout;
  struct Dato {
    const char* campo;
    const char* etiqueta;
    int ancho;
  };
  // The array's order is the order on screen. Each field name also makes the object name (NIVEL
  // gives EditNIVEL), so renaming a field renames its widget.
  for (const Dato& d :
       {Dato{"TURNO", "Turno", 2}, Dato{"NIVEL", "Nivel", 6}, Dato{"CURSO", "Curso", 4},
        Dato{"GRUPO", "Grupo", 3}, Dato{"DNI", "D.N.I.", 11}, Dato{"EXPED", "Nº Exp.", 7}}) {
    auto* e = new ui::DbEdit(p.Panel);
    e->setObjectName(QStringLiteral("Edit") + QLatin1String(d.campo));
    e->setField(alumnos, QLatin1String(d.campo));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMaximumWidth(ui::widthForChars(e, d.ancho, 16));
    datos->addWidget(new QLabel(QString::fromUtf8(d.etiqueta), p.Panel));
    datos->addWidget(e);
  }
  auto* repite = new ui::DbCheckBox(QStringLiteral("Repite"), p.Panel);
  repite->setField(alumnos, QStringLiteral("REPITE"));
  repite->setObjectName(QStringLiteral("RepiteCheck"));
  auto* agota = new ui::DbCheckBox(QStringLiteral("Agota Conv."), p.Panel);
  agota->setField(alumnos, QStringLiteral("AGOTACONV"));
  agota->setObjectName(QStringLiteral("AgotaConvCheck"));
  p.RepiteCheck = repite;
  p.AgotaConvCheck = agota;
  // The marks ignore mouse and keyboard rather than being disabled, which would grey them.
  for (QCheckBox* c : {p.RepiteCheck, p.AgotaConvCheck}) {
    c->setAttribute(Qt::WA_TransparentForMouseEvents);
    c->setFocusPolicy(Qt::NoFocus);
    datos->addWidget(c);
  }
  datos->addStretch();

  p.PanelFoto = new QFrame(p.Panel);
  p.PanelFoto->setObjectName(QStringLiteral("PanelFoto"));
  p.PanelFoto->setFrameShape(QFrame::Box);
  // The 77 × 112 photo area plus two pixels on each side: 77 + 4 = 81, 112 + 4 = 116.
  p.PanelFoto->setFixedSize(81, 116);
  p.FotosDBImage = new ui::DbImage(p.PanelFoto);
  p.FotosDBImage->setObjectName(QStringLiteral("FotosDBImage"));
  p.FotosDBImage->setField(fotos, QStringLiteral("FOTO"));

  auto* izquierda = new QVBoxLayout;
  izquierda->addWidget(p.NombreLabel);
  izquierda->addLayout(datos);
  izquierda->addStretch();
  auto* l = new QHBoxLayout(p.Panel);
  l->setContentsMargins(6, 4, 6, 4);
  // Stretch 1 gives spare width to the data; the photo box keeps its fixed size.
  l->addLayout(izquierda, 1);
  l->addWidget(p.PanelFoto);
  return p;
}

}  // namespace tav::pupils
