/*
 * Supplies the fixed table of quick buttons and turns a picture name into an icon. The table is
 * pure data: a row carries no picture and no action, just a code and the texts by which its menu
 * item or popup can be found. The code links the two functions, since passing it to the second one
 * yields that button's picture.
 */
#include "shell/BotonesRapidos.h"

namespace tav::shell {

// Each row fills either the heading and item pair or the popup, and leaves the other side null:
// "MD" names heading "M" with "&Datos de Alumnos", while "MI" names just "InformesPopupMenu". The
// sixth value may be left out, as the struct defaults it to null. The item texts carry their "&"
// marks and accents, so a caption changed here or in the menu must be changed in both.
const QList<DefGrupo>& GruposDeBotones() {
  static const QList<DefGrupo> grupos = {
      {" Matrícula ",
       {{"MD", "Datos de alumnos", "M", "&Datos de Alumnos", nullptr},
        {"ML", "Listados de Alumnos", "M", "&Listados", nullptr},
        {"MQ", "Etiquetas de Fichas de Alumnos", "M", "Configurable", nullptr},
        {"MI", "Informes de Matrícula", nullptr, nullptr, "InformesPopupMenu"},
        {"ME", "Estadísticas y recuentos de alumnos", nullptr, nullptr, "RecuentosPopupMenu"}}},
      {" Evaluación ",
       {{"EA", "Evaluaciones por Alumno", "E", "Evaluaciones por &Alumno", nullptr,
         "BotonEvalAlumno"},
        {"EG", "Evaluaciones por Grupos", "E", "Evaluaciones por &Grupo", nullptr},
        {"EB", "Boletines de Notas", "E", "&Boletines de Notas / Cartas", nullptr},
        {"EQ", " Etiquetas de Notas", "E", "Eti&quetas de Notas", nullptr},
        {"ET", "Elaboración de Actas", "E", "Ac&tas", nullptr},
        {"ES", "Estadísticas e Informes de evaluación", nullptr, nullptr,
         "EstadisticasEvaluacionesPopupMenu"},
        {"EL", "Lectura óptica de Notas", "E", "&Lectura Óptica de Notas", nullptr}}},
      {" Faltas ",
       {{"FA", "Faltas por alumno", "F", "Faltas por &Alumno", nullptr, "BotonFaltasAlumno"},
        {"FD", "Faltas de Grupos por días", "F", "Faltas de Grupos por &días", nullptr},
        {"FP", "Faltas de alumnos por periodos", "F", "Faltas por &períodos", nullptr},
        {"FL", "Informes y Estadísticas de Faltas de Alumnos", nullptr, nullptr, "FaltasPopupMenu"},
        {"FC", "Cartas de Faltas", "F", "&Cartas", nullptr},
        {"FX", "Disciplina de alumnos", "F", "D&isciplina", nullptr, "BotonDisciplina"},
        {"FS", "Lectura óptica de Faltas", "F", "Lectura Óptica de Falta&s", nullptr}}},
      {" Profesores ",
       {{"PD", "Datos de profesores", "P", "&Datos de Profesores", nullptr},
        {"PL", "Informes Profesores", nullptr, nullptr, "InformesProfesoresPopupMenu"},
        {"PE", "Etiquetas de Profesores", "P", "&Etiquetas / Cartas", nullptr},
        {"PC", "Control de asistencia de Profesores", "P", "&Control de Asistencia", nullptr},
        {"PF", "Parte Mensual de Faltas de Profesores", "P", "Parte mensual de &Faltas", nullptr}}},
      {" Inventario ",
       {{"IO", "Locales del Centro", "I", "&Locales", nullptr},
        {"IA", "Artículos y Enseres", "I", "&Artículos", nullptr},
        {"IF", "Informes Inventario", nullptr, nullptr, "InventarioPopupMenu"}}},
      {"Gestión",
       {{"GR", "Registro de entradas y salidas", "G", "&Registro Entrada/Salida", nullptr},
        {"GL", "Libros de texto", "G", "&Libros de texto", nullptr},
        {"GD", "Documento de Organización de Centros", "G", "&DOC", nullptr},
        {"GW", "Exportar datos para Web", "G", "Exportar datos a &Web", nullptr}}},
      {" Utilidades",
       {{"UE", "Realizar copia de seguridad de los datos", "U", "&Efectuar Copia de Seguridad",
         nullptr},
        {"US", "Recuperar datos desde la copia de seguridad", "U", "Recuperar Copia de &Seguridad",
         nullptr}}},
  };
  // The list is built at the first call and lives until the program ends, so the reference stays
  // valid after returning.
  return grupos;
}

// "MD" gives ":/icons/MD.svg". Resource paths are case-sensitive, and Qt loads the file on demand,
// so a wrong name raises no error here.
QIcon IconoBoton(const QString& nombre) {
  return QIcon(QStringLiteral(":/icons/%1.svg").arg(nombre));
}

}  // namespace tav::shell
