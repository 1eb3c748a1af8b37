#include "GrabacionFaltas.h"

#include <algorithm>

#include "TDM.h"
#include "data/Databases.h"
#include "data/Rows.h"
#include "dbf/Table.h"
#include "ui/MessageBox.h"

namespace tav::reader {

namespace {

const QString kExped = QStringLiteral("EXPED");
const QString kExpedDia = QStringLiteral("EXPEDDIA");
const QString kAsig = QStringLiteral("ASIG");
const QString kFalta = QStringLiteral("FALTA");
const QString kRetraso = QStringLiteral("RETRASO");
const QString kExpulsion = QStringLiteral("EXPULSION");
const QString kJustificad = QStringLiteral("JUSTIFICAD");

// What one day of one pupil gets. A field left unset is left as it is.
struct Entrada {
  int falta = -1;         // the FALTA to store; −1: none
  int faltaSiNueva = -1;  // the FALTA of a row added for this entry; −1: as `falta`
  bool retraso = false, expulsion = false, justificada = false;
};

// The entry of a monthly page's kind: 0 absence, 1 lateness, 2 expulsion, 3 justification.
Entrada entradaMensual(int tipo) {
  Entrada e;
  switch (tipo) {
    case 1:
      e.retraso = true;
      break;
    case 2:
      e.expulsion = true;
      break;
    case 3:
      // A justification of a day not yet recorded records the absence it justifies.
      e.justificada = true;
      e.faltaSiNueva = 1;
      break;
    default:
      e.falta = 1;
  }
  return e;
}

// The days a row's marks name, each with its entry, in day order.
std::vector<std::pair<int, Entrada>> diasMarcados(const HojaFaltasLeida& hoja,
                                                  const QString& marcas) {
  const auto marcada = [&](int p) { return p < marcas.size() && marcas[p] == QLatin1Char('1'); };
  std::vector<std::pair<int, Entrada>> dias;
  if (hoja.Modelo == ModeloFaltas::Mensual) {
    for (int p = 0; p < 31; ++p)
      if (marcada(p)) dias.emplace_back(p + 1, entradaMensual(hoja.Tipo));
    return dias;
  }
  // Sixteen day columns: the first fortnight from day 1, the second from day 16.
  for (int k = 0; k < 16; ++k) {
    const int dia = k + 15 * hoja.Quincena + 1;
    const bool c[3] = {marcada(3 * k), marcada(3 * k + 1), marcada(3 * k + 2)};
    if (!c[0] && !c[1] && !c[2]) continue;
    Entrada e;
    if (hoja.Modelo == ModeloFaltas::Numerico) {
      e.falta = int(c[0]) + 2 * int(c[1]) + 4 * int(c[2]);
    } else {
      if (c[0]) e.falta = 1;
      e.retraso = c[1];
      e.expulsion = c[2];
    }
    dias.emplace_back(dia, e);
  }
  return dias;
}

// The days of the cells read with a doubt.
std::set<int> diasDudosos(const HojaFaltasLeida& hoja, const std::vector<int>& posiciones) {
  std::set<int> dias;
  for (int p : posiciones) {
    if (hoja.Modelo == ModeloFaltas::Mensual) {
      if (p >= 0 && p < 31) dias.insert(p + 1);
    } else if (p >= 0 && p < 48) {
      dias.insert(p / 3 + 15 * hoja.Quincena + 1);
    }
  }
  return dias;
}

// ALUMNOS on EXPED and FALTASA, open for one page and closed however it ends; ALUMNOS gets its
// usual order back for the data module's pupil lists.
class TablasPagina {
 public:
  explicit TablasPagina(TDM& dm) : dm_(dm) { dm_.TAlumnos->setTagName(kExped); }
  TablasPagina(const TablasPagina&) = delete;
  TablasPagina& operator=(const TablasPagina&) = delete;
  ~TablasPagina() {
    dm_.TAlumFalt->close();
    dm_.TAlumnos->close();
    dm_.TAlumnos->setTagName(QStringLiteral("TNCGAAN"));
  }

 private:
  TDM& dm_;
};

QString listaDias(const std::set<int>& dias) {
  QStringList t;
  for (int d : dias) t << QString::number(d);
  return t.join(QStringLiteral(", "));
}

}  // namespace

CursoFaltas CursoDeFaltas(int ano, bool sabadoLectivo, bool domingoLectivo,
                          const QString& carpetaDatos) {
  if (!dbf::Table::exists(data::Databases().tablePath(carpetaDatos, QStringLiteral("NOLECT"))))
    return {ano, common::CalendarioLectivo(sabadoLectivo, domingoLectivo)};
  return {ano, common::CalendarioLectivo(sabadoLectivo, domingoLectivo, carpetaDatos)};
}

DiaFalta IsValidAbsenceDate(const CursoFaltas& curso, int mes, int dia) {
  const QDate fecha(curso.AnoDelMes(mes), mes, dia);
  if (!fecha.isValid()) return DiaFalta::Inexistente;
  return curso.Lectivos.esDiaLectivo(fecha) ? DiaFalta::Lectivo : DiaFalta::NoLectivo;
}

ResumenFaltas SaveAbsenceRows(TDM& dm, const HojaFaltasLeida& hoja, const CursoFaltas& curso,
                              const DerechosNotas& derechos) {
  ResumenFaltas r;
  data::TableDataset& alumnos = *dm.TAlumnos;
  data::TableDataset& faltas = *dm.TAlumFalt;
  const auto enAlumnos = [&](int expediente) {
    return expediente >= 0 && !data::walk(alumnos, kExped, QString::number(expediente)).empty();
  };

  // The page's group: that of the first row naming a pupil of the school. A row of a pupil who
  // has since left names none and is passed over.
  bool grupoCargado = false;
  {
    TablasPagina tablas(dm);
    alumnos.open();
    for (const AbsencePageRow& fila : hoja.Filas) {
      if (!enAlumnos(fila.Expediente)) continue;
      dm.Seleccion = SheetSelection{};
      dm.Seleccion.Turno = data::text(alumnos, QStringLiteral("TURNO"));
      dm.Seleccion.Nivel = data::text(alumnos, QStringLiteral("NIVEL"));
      dm.Seleccion.Curso = data::text(alumnos, QStringLiteral("CURSO"));
      dm.Seleccion.Grupo = data::text(alumnos, QStringLiteral("GRUPO"));
      grupoCargado = true;
      break;
    }
  }
  // The page's subject columns are that group's subject list, as the sheet was printed.
  if (grupoCargado)
    grupoCargado = dm.LoadCourseSubjects() && dm.LoadGroupPupils(true) && !dm.Alumnos.empty();
  if (grupoCargado) dm.CollectGroupSubjects(0);

  TablasPagina tablas(dm);
  alumnos.open();
  faltas.open();
  const int columna = hoja.ColumnaAsignatura;
  const bool columnaValida = columna >= 0 && size_t(columna) < dm.AsignaturasGrupo.size();
  const int posicion = columnaValida ? dm.AsignaturasGrupo[size_t(columna)] : -1;
  const QString asig = columnaValida ? dm.AsignaturasCurso[size_t(posicion)] : QString();

  for (const AbsencePageRow& fila : hoja.Filas) {
    // A row with nothing marked and nothing in doubt has nothing to write, nor to lose: the
    // rows of pupils who do not take the subject, for one, are printed blank on every sheet.
    if (!fila.Marcas.contains(QLatin1Char('1')) && fila.Dudosas.empty()) continue;
    const auto rechazar = [&](const QString& motivo) {
      ui::beep();
      r.Rechazadas.push_back({fila.Linea, fila.Expediente, motivo, {}, {}});
    };
    if (fila.Expediente < 0) {
      rechazar(QStringLiteral("el número de expediente no se lee con seguridad"));
      continue;
    }
    const QString exped = QString::number(fila.Expediente);
    if (!enAlumnos(fila.Expediente)) {
      rechazar(QStringLiteral("no hay ningún alumno con ese expediente"));
      continue;
    }
    const QString turno = data::text(alumnos, QStringLiteral("TURNO"));
    const QString nivel = data::text(alumnos, QStringLiteral("NIVEL"));
    const QString cursoAlumno = data::text(alumnos, QStringLiteral("CURSO"));
    const QString grupo = data::text(alumnos, QStringLiteral("GRUPO"));
    if (!grupoCargado) {
      rechazar(QStringLiteral("no se han podido cargar las asignaturas del curso"));
      continue;
    }
    const auto alumno = std::find_if(dm.Alumnos.begin(), dm.Alumnos.end(),
                                     [&](const PupilEntry& a) { return a.Expediente == exped; });
    if (alumno == dm.Alumnos.end()) {
      rechazar(QStringLiteral("el alumno no es del grupo de la hoja"));
      continue;
    }
    if (derechos.grupo && !derechos.grupo(turno, nivel, cursoAlumno, grupo)) {
      rechazar(QStringLiteral("no está autorizado a modificar faltas de este grupo"));
      continue;
    }
    if (!columnaValida) {
      rechazar(
          QStringLiteral("la columna de asignatura marcada no es de ninguna asignatura "
                         "del grupo"));
      continue;
    }
    if (std::find(alumno->Asignaturas.begin(), alumno->Asignaturas.end(), posicion) ==
        alumno->Asignaturas.end()) {
      rechazar(QStringLiteral("el alumno no cursa %1").arg(asig));
      continue;
    }
    if (derechos.asignatura && !derechos.asignatura(turno, nivel, cursoAlumno, grupo, asig)) {
      rechazar(QStringLiteral("no está autorizado a modificar faltas de %1").arg(asig));
      continue;
    }

    // Only a school day in doubt is worth telling: any other would not be written anyway.
    const std::set<int> dudosos = diasDudosos(hoja, fila.Dudosas);
    DiasDudosos fuera{fila.Linea, fila.Expediente, {}};
    for (int dia : dudosos)
      if (IsValidAbsenceDate(curso, hoja.Mes, dia) == DiaFalta::Lectivo) fuera.Dias.insert(dia);
    if (!fuera.Dias.empty()) r.Dudosos.push_back(fuera);

    for (const auto& [dia, entrada] : diasMarcados(hoja, fila.Marcas)) {
      switch (IsValidAbsenceDate(curso, hoja.Mes, dia)) {
        case DiaFalta::Inexistente:
          r.DiasInexistentes.insert(dia);
          continue;
        case DiaFalta::NoLectivo:
          r.DiasNoLectivos.insert(dia);
          continue;
        case DiaFalta::Lectivo:
          break;
      }
      if (dudosos.count(dia)) continue;
      const QDate fecha(curso.AnoDelMes(hoja.Mes), hoja.Mes, dia);
      const QString clave =
          exped.leftJustified(6, QLatin1Char(' ')) + fecha.toString(QStringLiteral("yyyyMMdd"));
      bool existe = false;
      for (data::TableDataset& f : data::walk(faltas, kExpedDia, clave))
        if (data::text(f, kAsig) == asig) {
          existe = true;
          break;
        }
      if (existe) {
        faltas.edit();
      } else {
        faltas.append();
        faltas.field(kExped)->setValue(exped);
        faltas.field(kExpedDia)->setValue(clave);
        faltas.field(kAsig)->setValue(asig);
        faltas.field(QStringLiteral("DIA"))->setValue(fecha);
        faltas.field(kFalta)->setValue(0);
        for (const QString& marca :
             {kRetraso, kExpulsion, kJustificad, QStringLiteral("DOCUMENTO")})
          faltas.field(marca)->setValue(false);
        if (entrada.faltaSiNueva >= 0) faltas.field(kFalta)->setValue(entrada.faltaSiNueva);
      }
      if (entrada.falta >= 0) faltas.field(kFalta)->setValue(entrada.falta);
      if (entrada.retraso) faltas.field(kRetraso)->setValue(true);
      if (entrada.expulsion) faltas.field(kExpulsion)->setValue(true);
      if (entrada.justificada) faltas.field(kJustificad)->setValue(true);
      faltas.post();
      ++r.DiasGrabados;
    }
    ++r.FilasGrabadas;
  }
  return r;
}

QString TextoResumenFaltas(const ResumenFaltas& r) {
  QString t;
  if (!r.Rechazadas.empty())
    t += ListaLineasRechazadas(r.Rechazadas) +
         QStringLiteral("Anote a mano las faltas de esas líneas.\n");
  if (!r.Dudosos.empty()) {
    t += QStringLiteral("Días que no se leen con seguridad y no se han grabado:\n");
    for (const DiasDudosos& d : r.Dudosos)
      t += QStringLiteral("Línea %1, expediente %2: %3 %4.\n")
               .arg(d.Linea)
               .arg(d.Expediente)
               .arg(d.Dias.size() == 1 ? QStringLiteral("día") : QStringLiteral("días"))
               .arg(listaDias(d.Dias));
    t += QStringLiteral("Anote a mano las faltas de esos días.\n");
  }
  if (!r.DiasNoLectivos.empty())
    t += QStringLiteral("No se han grabado las faltas marcadas en días no lectivos: %1.\n")
             .arg(listaDias(r.DiasNoLectivos));
  if (!r.DiasInexistentes.empty())
    t += QStringLiteral("No se han grabado las faltas marcadas en días que no tiene el mes: %1.\n")
             .arg(listaDias(r.DiasInexistentes));
  return t.trimmed();
}

}  // namespace tav::reader
