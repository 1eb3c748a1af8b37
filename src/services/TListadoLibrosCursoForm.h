#pragma once
// What the two textbook listings by level and course share: the level and course selectors and
// the three buttons that print for the chosen course ("&Curso actual"), for every course of the
// chosen level ("&Nivel actual") or for every level and course ("&Todos Niveles").
#include <QDialog>

class QComboBox;
class QFormLayout;
class QPushButton;
class QWidget;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::services {

// The CURSO values of the NIVCUR rows of the level, in the order of its NIVEL tag, without
// surrounding blanks.
QStringList CursosDeNivel(common::ContextoPrincipal& p, const QString& nivel);

// The level box of the textbook windows: a blank entry, then every level of NIVELES in the
// order of its tag; none chosen.
void PonerNiveles(common::ContextoPrincipal& p, QComboBox* niveles);

// The course box of the textbook windows when a level is chosen: disabled for no level; the
// level's courses (sorted when `ordenados`), none chosen, enabled. False, after telling the user,
// when the level has no courses: the box is left as it was.
bool PonerCursosDeNivel(QWidget* ventana, common::ContextoPrincipal& p, const QString& nivel,
                        QComboBox* cursos, bool ordenados = false);

// The body of the textbook windows that show a chosen course in a grid: the selectors with the
// grid's navigator on their right, the grid, and the buttons "&Imprimir", "&Cerrar" and
// "Volver al Menú Principal", the last two closing the window; printing is the window's own.
struct RejillaListado {
  ui::DbGrid* Rejilla;
  ui::DbNavigator* Navegador;
  QPushButton *BotonImprimir, *BitBtn1, *BotonCerrar;
};
RejillaListado MontarRejillaListado(QDialog* ventana, QFormLayout* selectores,
                                    const QString& nombreRejilla);

class TListadoLibrosCursoForm : public QDialog {
  Q_OBJECT
 public:
  enum Modo { CursoActual = 1, NivelActual = 2, Todos = 3 };

  void ElegirNivel(const QString& nivel);
  void ElegirCurso(const QString& curso);
  // "Datos incompletos" without a level and course, whatever the mode; else Imprime(modo).
  void Imprimir(Modo modo);

  common::ContextoPrincipal& Principal;
  QComboBox* NivelBox;
  QComboBox* CursoBox;
  QPushButton* BotonCurso;
  QPushButton* BotonNivel;
  QPushButton* BotonTodos;
  QPushButton* BotonSalir;

 protected:
  TListadoLibrosCursoForm(common::ContextoPrincipal& principal, QWidget* parent,
                          const QStringList& nombresBotones);
  void showEvent(QShowEvent* event) override;
  // The selection, without surrounding blanks, both non-empty.
  virtual void Imprime(Modo modo) = 0;

  // The courses a mode covers, in the NIVEL order of NIVCUR: the selection itself; the courses
  // of the selection's level; every course.
  struct CursoListado {
    QString Nivel, Curso, NivCur;
  };
  QList<CursoListado> CursosDelModo(Modo modo) const;

  QString nivel_, curso_;
};

}  // namespace tav::services
