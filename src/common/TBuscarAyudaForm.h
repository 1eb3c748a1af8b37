#pragma once
// "Buscar Ayuda sobre": the topics of the help file, narrowed as the user types; "&Mostrar" (or
// a double click) accepts the topic selected.
#include <QDialog>
#include <QList>

#include "common/Ayuda.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tav::common {

class TBuscarAyudaForm : public QDialog {
  Q_OBJECT
 public:
  explicit TBuscarAyudaForm(QList<TemaAyuda> temas, QWidget* parent = nullptr);

  // The anchor of the topic selected; empty when none is.
  QString Elegido() const;
  // The titles listed now.
  QStringList Mostrados() const;

  QLineEdit* EditPalabras;
  QListWidget* ListaTemas;
  QPushButton* BotonMostrar;
  QPushButton* BotonCancelar;

 private:
  // Every word typed must be in the title; letter case and accents do not count.
  void Filtrar();

  QList<TemaAyuda> Temas;
};

}  // namespace tav::common
