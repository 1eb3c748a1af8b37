#include "LecturaFaltas.h"

#include <algorithm>

#include "HojasFaltas.h"
#include "LecturaPaginas.h"
#include "MotorLectura.h"
#include "core/UserError.h"
#include "ui/MessageBox.h"

namespace tav::reader {

namespace col = columnas_faltas;

namespace {

// The fill of each of `n` cells taken every `paso` columns from column c, each measured alone.
std::vector<int> rellenosSueltos(MotorLectura& motor, int c, int n, int paso) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(motor.MeasureCellFill(c + paso * i, 1)[0]);
  return v;
}

int elegir(MotorLectura& motor, int c, int n, int umbral) {
  return ElegirCelda(rellenosSueltos(motor, c, n, 2), umbral);
}

// The six glyphs of the record number; −1 when one of them leaves a doubt.
int expediente(MotorLectura& motor) {
  int v = 0;
  for (int k = 1; k <= 6; ++k) {
    const int d = motor.ReadDigitChecked(k);
    if (d == MotorLectura::kIlegible) return -1;
    v = v * 10 + d;
  }
  return v;
}

// Sets '1' in the row's marks from position `desde` for each dark cell of the run, and keeps
// the positions of the cells just under the least fill as doubts.
void marcar(AbsencePageRow& f, int desde, const std::vector<int>& rellenos, int umbral) {
  for (size_t i = 0; i < rellenos.size(); ++i) {
    const int p = desde + int(i);
    if (rellenos[i] >= umbral)
      f.Marcas[p] = QLatin1Char('1');
    else if (rellenos[i] >= umbral - MotorLectura::kMargenDuda)
      f.Dudosas.push_back(p);
  }
}

}  // namespace

int UmbralOscuro(int rellenoMinimo) { return std::max(rellenoMinimo, 1); }

int ElegirCelda(const std::vector<int>& rellenos, int umbral) {
  int elegida = -1;
  for (size_t i = 0; i < rellenos.size(); ++i)
    if (rellenos[i] >= umbral && rellenos[i] > 0 &&
        (elegida < 0 || rellenos[i] > rellenos[size_t(elegida)]))
      elegida = int(i);
  return elegida;
}

std::optional<ModeloFaltas> ModeloDeRellenos(int a, int b, int c, int umbral) {
  if (a >= umbral) {
    if (b >= umbral) return std::nullopt;
    return ModeloFaltas::Letras;
  }
  return c >= umbral ? ModeloFaltas::Numerico : ModeloFaltas::Mensual;
}

ResultadoFaltas DecodeAbsenceSheet(MotorLectura& motor, HojaFaltasLeida& hoja) {
  hoja = HojaFaltasLeida{};
  const auto cabecera = [](int linea) { return ResultadoFaltas{FalloFaltas::Cabecera, linea}; };
  const int umbral = UmbralOscuro(motor.ajustes().rellenoMinimo);
  if (!motor.LocateSheetFrame()) return cabecera(-1);
  if (!motor.LockNextMarkRow()) return cabecera(-2);
  motor.OutlineRowMark();

  const int mes = elegir(motor, col::kMes, 12, umbral);
  if (mes < 0) return {FalloFaltas::Mes, 0};
  hoja.Mes = (mes + 8) % 12 + 1;  // the first cell is September
  const std::vector<int> modelo = motor.MeasureCellFill(col::kModelo, 3);
  const std::optional<ModeloFaltas> m = ModeloDeRellenos(modelo[0], modelo[1], modelo[2], umbral);
  if (!m) return {FalloFaltas::Modelo, 0};
  hoja.Modelo = *m;
  const bool mensual = hoja.Modelo == ModeloFaltas::Mensual;
  if (mensual)
    hoja.Tipo = std::max(elegir(motor, col::kTipo, 4, umbral), 0);
  else
    hoja.Quincena = std::max(elegir(motor, col::kQuincena, 2, umbral), 0);

  if (!motor.LockNextMarkRow()) return cabecera(-3);
  if (!motor.LockNextMarkRow()) return cabecera(-4);
  hoja.ColumnaAsignatura = elegir(motor, col::kAsignatura, kMaxAsignaturasFaltas, umbral);
  if (hoja.ColumnaAsignatura < 0) return {FalloFaltas::Asignatura, 0};

  motor.OutlineRowMark();
  while (hoja.Filas.size() < size_t(kMaxFilasFaltas) && motor.LockNextMarkRow()) {
    motor.OutlineRowMark();
    AbsencePageRow f;
    f.Linea = int(hoja.Filas.size()) + 1;
    f.Expediente = expediente(motor);
    if (mensual) {
      // Days 1 to 30 in three blocks of ten one column apart, and day 31.
      for (int bloque = 0; bloque < 3; ++bloque)
        marcar(f, 10 * bloque, motor.MeasureCellFill(ColumnaDiaMensual(10 * bloque + 1), 10),
               umbral);
      marcar(f, 30, motor.MeasureCellFill(ColumnaDiaMensual(31), 1), umbral);
    } else {
      marcar(f, 0, motor.MeasureCellFill(col::kDias, 48), umbral);
    }
    hoja.Filas.push_back(f);
  }
  return {};
}

void InformarFalloFaltas(EstadoLectura& estado, const ResultadoFaltas& r) {
  const auto aviso = [&](const QString& texto) {
    ui::messageBox(estado.ventana(), texto, QStringLiteral("Atención"), ui::Icon::Question,
                   ui::Button::Ok);
  };
  switch (r.Fallo) {
    case FalloFaltas::Ninguno:
      return;
    case FalloFaltas::Cabecera:
      ShowReadError(estado, r.LineaCabecera);
      return;
    case FalloFaltas::Modelo:
      // Passing over such a page would lose its absences without anyone noticing.
      ShowReadError(estado, -2);
      return;
    case FalloFaltas::Mes:
      aviso(QStringLiteral("Mes indeterminado"));
      return;
    case FalloFaltas::Asignatura:
      aviso(QStringLiteral("Asignatura indeterminada"));
      return;
  }
}

void ReadAbsencePage(EstadoLectura& estado, MotorLectura& motor, TDM& dm,
                     const LecturaFaltasRun& run) {
  if (!run.Curso)
    throw core::UserError(QStringLiteral("No se sabe en qué año escribir las faltas."));
  ui::HourglassCursor espera;
  const auto decir = [&](const QString& t) {
    if (run.Estado) run.Estado(t);
  };
  decir(QString());
  HojaFaltasLeida hoja;
  const ResultadoFaltas res = DecodeAbsenceSheet(motor, hoja);
  if (res.Fallo != FalloFaltas::Ninguno) {
    InformarFalloFaltas(estado, res);
    return;
  }
  // Every sheet prints one pupil row at least: a page without any lost them all (a fold, the
  // sheet put in askew), which must not pass for a page read.
  if (hoja.Filas.empty()) {
    ShowReadError(estado, 1);
    return;
  }
  const auto expediente = [](int e) {
    return e < 0 ? QStringLiteral("ilegible") : QString::number(e);
  };
  estado.LastGoodSheet = QStringLiteral("Primer alumno; Nº de Expediente: %1")
                             .arg(expediente(hoja.Filas[0].Expediente));
  for (const AbsencePageRow& f : hoja.Filas)
    decir(QStringLiteral("Traduciendo faltas; Alumno: %1 - Exped: %2 ")
              .arg(f.Linea)
              .arg(expediente(f.Expediente)));
  estado.refrescarVista();
  decir(QStringLiteral("Salvando faltas"));
  const ResumenFaltas r = SaveAbsenceRows(dm, hoja, *run.Curso, run.Derechos);
  decir(QString());
  const QString texto = TextoResumenFaltas(r);
  if (!texto.isEmpty())
    ui::messageBox(estado.ventana(), estado.LastGoodSheet + QStringLiteral("\n") + texto,
                   QStringLiteral("Atención"), ui::Icon::Warning, ui::Button::Ok);
}

}  // namespace tav::reader
