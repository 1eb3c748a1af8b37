#pragma once
// The grid both transfer forms show: one row per stock row that may move, with a mark, the units
// it holds and the units to move (and, when the rows go to rooms of their own, the destination of
// each). Changing the units to move marks the row, setting them back to all of them unmarks it,
// and more units than the row holds are refused; a changed destination marks the row.
#include <QDialog>
#include <QList>
#include <QPair>
#include <QTableWidget>
#include <functional>

#include "services/Inventario.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::services {

struct FilaTraspaso {
  bool Marcada = false;
  QString Articulo, Descripcion, Local, Depart, Destino;
  int Unidades = 0, ATraspasar = 0;
};

// The rooms (code, description in upper case) in code order.
QList<QPair<QString, QString>> LocalesPorCodigo(common::ContextoPrincipal& p);
// The stock rows of a room in article order, described by their article, or of an article in
// room order, described by their room (each going to its own room until changed).
QList<FilaTraspaso> FilasDelLocal(common::ContextoPrincipal& p, const QString& local);
QList<FilaTraspaso> FilasDelArticulo(common::ContextoPrincipal& p, const QString& articulo);

// A look-up by description: the incremental search captioned `titulo` over `campoDescripcion` of
// `tabla` (in the order of the tag of that name), typed in upper case; it gives the
// `campoCodigo` of the row the user accepts.
struct Busqueda {
  const char* tabla;
  const char* campoDescripcion;
  const char* campoCodigo;
  const char* titulo;
};
inline constexpr Busqueda kBuscarLocal{"LOCALES", "DESLOCAL", "CODLOCAL", "Buscar Local"};
inline constexpr Busqueda kBuscarArticulo{"ARTICULO", "DESCRIPCIO", "CODIGO", "Buscar Artículo"};
// Runs the search over `padre`; empty when the user cancels it or the table has no rows.
QString Buscar(QWidget* padre, common::ContextoPrincipal& p, const Busqueda& b);

// "1 unidad", "5 unidades".
QString TextoUnidades(int n);
// Each transfer as the user reads it: "5 unidades de MESA ALUMNO de AULA A a AULA B" (the
// department after the article when it has one; codes where a description is missing).
QStringList DescribeTraspasos(common::ContextoPrincipal& p, const QList<Traspaso>& traspasos);

class RejillaTraspasos : public QTableWidget {
  Q_OBJECT
 public:
  enum class Columna { Ok, Articulo, Local, Descripcion, Depart, Unidades, ATraspasar, Destino };
  struct Titulo {
    Columna columna;
    QString texto;
  };
  // The columns in the order shown; `locales` (code, description) fill the destination's list.
  RejillaTraspasos(QList<Titulo> columnas, QList<QPair<QString, QString>> locales,
                   QWidget* parent = nullptr);

  // For removals: the refusal of too many units speaks of removing, and changing the units does
  // not mark the row.
  void ParaBajas();

  void Cargar(QList<FilaTraspaso> filas);
  const QList<FilaTraspaso>& Filas() const { return filas_; }
  QList<FilaTraspaso> Marcadas() const;

  void Marcar(int fila, bool marcada);
  // Turns the mark of the row over: a click on its mark cell, or the space bar on it.
  void Alternar(int fila);
  void MarcarTodos(bool marcar);
  // Refusals are shown in an error box and leave the row as it was.
  void CambiarUnidades(int fila, int unidades);
  void CambiarDestino(int fila, const QString& local);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Pintar();
  int Indice(Columna c) const;

  QList<Titulo> columnas_;
  QList<QPair<QString, QString>> locales_;
  QList<FilaTraspaso> filas_;
  bool pintando_ = false;
  bool bajas_ = false;
};

// The frame both transfer forms share: what is chosen at the top (`Arriba`, filled by the form),
// the hint, the grid, and the bar of "Marcar Todos", "Desmarcar Todos", "Traspasar", "&Ayuda"
// and "&Cerrar". The hint and the buttons but "&Cerrar" show once something is chosen.
class MarcoTraspasos : public QDialog {
  Q_OBJECT
 public:
  // "Traspasar": moves the marked rows.
  virtual void TraspasarClick() = 0;

  common::ContextoPrincipal& Principal;
  QLabel* Texto;
  RejillaTraspasos* Rejilla;
  QPushButton* BotonMarcar;
  QPushButton* BotonDesmarcar;
  QPushButton* BotonTraspasar;
  QPushButton* BotonAyuda;
  QPushButton* BotonCerrar;

 protected:
  MarcoTraspasos(common::ContextoPrincipal& principal, QWidget* parent, int contextoAyuda,
                 QList<RejillaTraspasos::Titulo> columnas,
                 QList<QPair<QString, QString>> locales);
  void MostrarControles(bool elegido);
  // A row of `Arriba`: the box and its search button (hint `indicacion`), whose search `b`
  // hands the code the user picks to `elegir`; a cancelled search changes nothing.
  QToolButton* ConBusqueda(const QString& etiqueta, QComboBox* caja, const QString& indicacion,
                           const Busqueda& b, std::function<void(const QString&)> elegir);
  // Asks "¿Traspasar …?" about the transfers, does them and tells what was moved. False when
  // nothing was moved: nothing marked, or the user said no. A refusal is thrown before asking
  // (and again after, should another workstation have changed the stock meanwhile).
  bool Traspasar(const QList<Traspaso>& traspasos);
  // After a transfer: the grid emptied and hidden, the controls as with nothing chosen.
  void Vaciar();

  QFormLayout* Arriba;
};

}  // namespace tav::services
