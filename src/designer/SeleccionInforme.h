#pragma once
// The choices of the report-card and pupil-label selection dialogs, kept by the runner for as
// long as one call of AbrirInforme lasts, so that a second preview starts from the first one's
// answers. Texts are kept as typed, cut to their widths; empty means "any".
#include <QString>
#include <array>

namespace tav::designer {

struct SeleccionInforme {
  QString Turno, Nivel, Curso, Grupo, Expediente;  // 10 characters each
  QString Apellido1, Apellido2, Nombre;            // 100 each; report cards only
  // Evaluation codes (CLAVE of EVALUACI), 3 characters each; the filled slots are the
  // evaluations printed, in slot order, and the last filled one is the "last evaluation".
  std::array<QString, 5> Evaluaciones;
  std::array<bool, 5> Notas{};  // grade columns NOT1..NOT5 printed
  bool Recuperacion = false;    // NOT6 of the earlier evaluations
  bool Pendientes = false;      // pending subjects of earlier courses
  int ColumnaGrafico = 1;       // 1..5: the grade column the chart shows
  int Imprimir = 0;             // 0 every pupil, 1 all passed (or no grades), 2 something failed
  // Looked up after the dialog: the last evaluation's date (as text) and description, 25 each.
  QString FechaUltimaEval, NombreUltimaEval;

  // The code of the last filled slot; empty when no slot is filled.
  QString UltimaEvaluacion() const {
    for (int i = 4; i >= 0; --i)
      if (!Evaluaciones[size_t(i)].trimmed().isEmpty()) return Evaluaciones[size_t(i)].trimmed();
    return {};
  }
  bool HayEvaluacion() const { return !UltimaEvaluacion().isEmpty(); }
};

}  // namespace tav::designer
