// The menus of the main window as a table: the ten headings left to right, each with its items
// and submenus in order, then the six popup menus the speed buttons drop. What an item opens is
// its Entrada (Entrada.h); the mechanism that builds and carries them out is in TPrincipal.cpp.
#include <QMenu>

#include "shell/Entrada.h"
#include "shell/TPrincipal.h"

namespace tav::shell {

using namespace entradas;

// Fills the menu bar by running straight down: m holds the current heading, s the current submenu,
// and NuevoItem receives the menu to fill as its first argument. F names a form, R a routine and T
// a template; the chained calls add a tag, a parameter or a condition. The names are plain text,
// so a misspelt one still compiles. MenuDatos.cpp forms rights codes from the letters of a heading
// and its direct entries, so moving an & in a caption can touch more than the keyboard.
void TPrincipal::CrearMenu() {
  // ---- Alu&mnos ----
  QMenu* m = NuevaCabecera(QStringLiteral("Alu&mnos"));
  // The second argument of F is the reading rule. NivelYTablas is a value of its own beside Nivel
  // and Tablas in ReglaLectura, not the two combined, and an entry takes a single rule.
  NuevoItem(m, QStringLiteral("&Datos de Alumnos"),
            F(QStringLiteral("TDatosAlumnoForm"), NivelYTablas));
  // The character after & is the plus sign, so that is this entry's key. The direct entries of
  // this heading use +, 5 and every letter but J and K, each once; a new entry has to take one of
  // those two to stay distinct.
  NuevoItem(m, QStringLiteral("&+ Datos Expediente Alumnos"),
            F(QStringLiteral("TExpedAlumnListaCom"), Tablas));
  NuevoItem(m, QStringLiteral("&Notas cursos anteriores (otro Centro)"),
            F(QStringLiteral("TNotasExternasForm"), NivelYTablas));
  // s is declared here and assigned again for each later submenu. An item goes wherever the
  // variable points at that moment, so moving a line across one of these assignments moves the
  // item to another submenu.
  QMenu* s = NuevoSubmenu(m, QStringLiteral("&Informes"));
  // T takes the file name of a template and no reading rule; the reader in MenuDatos.cpp likewise
  // refuses `nivel=` on a template.
  NuevoItem(s, QStringLiteral("General de &Alumnos"), T(QStringLiteral("Gral_Alu.TLA")));
  // F without a second argument sets no rule here, as with the other forms of this submenu.
  NuevoItem(s, QStringLiteral("Libro de E&xpedientes"), F(QStringLiteral("TLibroExpedientesForm")));
  NuevoItem(s, QStringLiteral("General &Padres/Madres"), T(QStringLiteral("Gral_Pad.TLA")));
  NuevoItem(s, QStringLiteral("Alumnos por &Niveles"), F(QStringLiteral("TInfAlumNivelesForm")));
  NuevoItem(s, QStringLiteral("Alumnos por &Cursos"), F(QStringLiteral("TInfCursosForm")));
  NuevoItem(s, QStringLiteral("Alumnos por &Grupos"), F(QStringLiteral("TInfGruposForm")));
  NuevoItem(s, QStringLiteral("Alumnos por Grupos (Inf. T&utores)"),
            F(QStringLiteral("TInfGruposTutoresForm")));
  NuevoItem(s, QStringLiteral("Alumnos por Modalidades"),
            F(QStringLiteral("TInfGruposModalidadForm")));
  NuevoItem(s, QStringLiteral("Alumnos y &Materias"), F(QStringLiteral("TInfAsigForm")));
  NuevoItem(s, QStringLiteral("Alumnos matriculad&os en..."),
            F(QStringLiteral("TInfAlumPorMateriasForm")));
  NuevoItem(s, QStringLiteral("Alumnos por Asignaturas-Di&visión"),
            F(QStringLiteral("TInfAlumAsigDivisionForm")));
  // This caption and the next differ in one word, "con" against "por", and open two different
  // forms, TInfAlumConPtesForm and TInfAlumPorPtesForm. The compiler cannot notice if they are
  // swapped.
  NuevoItem(s, QStringLiteral("Alumnos con &Asign. Pendien&tes"),
            F(QStringLiteral("TInfAlumConPtesForm")));
  NuevoItem(s, QStringLiteral("Alumnos por Asign. Pend&ientes"),
            F(QStringLiteral("TInfAlumPorPtesForm")));
  NuevoItem(s, QStringLiteral("Alumnos &Repetidores"),
            F(QStringLiteral("TInfAlumRepetidoresForm")));
  NuevoItem(s, QStringLiteral("Usuarios de &Servicios"), F(QStringLiteral("TInfAlumUsuariosForm")));
  NuevoItem(s, QStringLiteral("Alumnos ACN&EE"), F(QStringLiteral("TInfAlumACNEEForm")));
  NuevoItem(s, QStringLiteral("A&lumnos ANCE"), F(QStringLiteral("TInfAlumANCEForm")));
  NuevoItem(s, QStringLiteral("Alumnos en Diversi&ficación"),
            F(QStringLiteral("TInfAlumDiversificacionForm")));
  NuevoItem(s, QStringLiteral("Alumnos con a&yuda logopédica"),
            F(QStringLiteral("TInfAlumLogopediaForm")));
  NuevoItem(s, QStringLiteral("Alumnos con &desfase escolar"),
            F(QStringLiteral("TInfAlumDesfaseForm")));
  NuevoItem(s, QStringLiteral("Li&bro de Matrícula"), F(QStringLiteral("TLibroMatriculaForm")));
  NuevoItem(s, QStringLiteral("Ba&jas"), F(QStringLiteral("TBajasForm")));
  NuevoItem(s, QStringLiteral("Seg&uro Escolar"), F(QStringLiteral("TAbonanSeguroEscolarForm")));
  NuevoItem(s, QStringLiteral("Solicitantes de Ayudas y Becas"),
            F(QStringLiteral("TSolicitudesBecasForm")));
  s->addSeparator();
  // TListaInformesForm is opened from five places in this method and two in CrearPopups, told
  // apart only by the parameter: TLA here, then TEA, TBN, TLP and TEP. TLA is also the extension
  // of the two templates at the top of this submenu.
  NuevoItem(s, QStringLiteral("Confi&gurables"),
            F(QStringLiteral("TListaInformesForm")).conParametro(QStringLiteral("TLA")));
  s = NuevoSubmenu(m, QStringLiteral("&Estadísticas"));
  // The series starts without a number: TRecuentosForm comes first, then TRecuentosForm2 to
  // TRecuentosForm4. RecuentosPopupMenu in CrearPopups repeats the nine entries of this submenu
  // with the same forms in the same order, so a change of form has to be made in both.
  NuevoItem(s, QStringLiteral("alumnos por asi&gnatura"), F(QStringLiteral("TRecuentosForm")));
  NuevoItem(s, QStringLiteral("alumnos por curso/&edad"), F(QStringLiteral("TRecuentosForm2")));
  NuevoItem(s, QStringLiteral("alumnos por n&iveles"), F(QStringLiteral("TRecuentosForm3")));
  NuevoItem(s, QStringLiteral("alumnos por cursos/g&rupos"), F(QStringLiteral("TRecuentosForm4")));
  NuevoItem(s, QStringLiteral("alumnos &usuarios de Servicios"),
            F(QStringLiteral("TRecuentosUsuariosServiciosForm")));
  // The popup menu opens this same form under another caption, "alumnos extranjeros"; the two are
  // matched by form and not by text.
  NuevoItem(s, QStringLiteral("alumnos según &nacionalidad"),
            F(QStringLiteral("TRecuentoExtranjerosForm")));
  NuevoItem(s, QStringLiteral("&ACNEE"), F(QStringLiteral("TRecuentoACNEEForm")));
  NuevoItem(s, QStringLiteral("AN&CE"), F(QStringLiteral("TRecuentoANCEForm")));
  NuevoItem(s, QStringLiteral("Alumnos en Prog. &Diversificación"),
            F(QStringLiteral("TRecuentoDiversificacionForm")));
  // Passing m again puts the entry back directly under the heading, after the submenu.
  // deAplicacion() answers to the flag `aplicacion` of a menu text, which sets
  // Propietario::Aplicacion; only the two Listados entries that open a list of listings, here and
  // under Profesores, use it.
  NuevoItem(m, QStringLiteral("&Listados"), F(QStringLiteral("TListaListadosForm")).deAplicacion());
  s = NuevoSubmenu(m, QStringLiteral("Eti&quetas / Cartas"));
  NuevoItem(s, QStringLiteral("Direcciones por grupos"),
            F(QStringLiteral("TEtiquetasAlumnosGruposForm")));
  // This entry and the next two open one form and differ only in the tag: 1 for the addresses, 2
  // for the cover, 3 for the card. If the entries are reordered, each number must travel with its
  // caption.
  NuevoItem(s, QStringLiteral("Direcciones (seleccionables)"),
            F(QStringLiteral("TEtiquetasAlumnosSeleccionadosGruposForm")).conTag(1));
  NuevoItem(s, QStringLiteral("Libro Escolar (Portada)"),
            F(QStringLiteral("TEtiquetasAlumnosSeleccionadosGruposForm")).conTag(2));
  NuevoItem(s, QStringLiteral("Carnet Estudiante"),
            F(QStringLiteral("TEtiquetasAlumnosSeleccionadosGruposForm")).conTag(3));
  // The last argument gives the entry a name by hand. It does not follow the caption, so the text
  // shown can be reworded while code that looks the entry up by name still finds it.
  NuevoItem(s, QStringLiteral("Configurable"),
            F(QStringLiteral("TListaInformesForm")).conParametro(QStringLiteral("TEA")),
            "EtiquetasConfigurable1");
  // TTwainMCM serves three entries and the tag says which one opened it: 3 for photographs here, 1
  // for marks under Evaluación and 2 for absences under Faltas. The numbers do not follow the
  // order of the headings.
  NuevoItem(m, QStringLiteral("Lectura Óptica de &Fotos Alumnos "),
            F(QStringLiteral("TTwainMCM"), Rechaza).conTag(3));
  NuevoItem(m, QStringLiteral("Imprimir &Hojas de Fotos"), F(QStringLiteral("TSelFotosForm")));
  NuevoItem(m, QStringLiteral("&Certificaciones"), F(QStringLiteral("TCertificadosForm")));
  NuevoItem(m, QStringLiteral("Lib&ros Escolaridad"), F(QStringLiteral("TLibroEscolarForm")));
  NuevoItem(m, QStringLiteral("&Títulos"), F(QStringLiteral("TTitulosForm")));
  // From here to "Cambio de Grupo" each of the six entries carries Rechaza. The rule is given
  // entry by entry and nothing is inherited from a neighbour, so an entry inserted among them must
  // state its own.
  NuevoItem(m, QStringLiteral("&Sustituir datos de Alumnos"),
            F(QStringLiteral("TConfsusti"), Rechaza));
  NuevoItem(m, QStringLiteral("&Borrado Selectivo de Alumnos"),
            F(QStringLiteral("TConfBorra"), Rechaza));
  NuevoItem(m, QStringLiteral("Cambiar nº de E&xpediente"),
            F(QStringLiteral("TCambiarNumExpedForm"), Rechaza));
  NuevoItem(m, QStringLiteral("&Generación Matrículación Masiva"),
            F(QStringLiteral("TMatriculacionGrupalForm"), Rechaza));
  NuevoItem(m, QStringLiteral("Asignar grupo &manualmente"),
            F(QStringLiteral("TAsignarGrupoForm"), Rechaza));
  NuevoItem(m, QStringLiteral("C&ambio de Grupo"),
            F(QStringLiteral("TCambioDeGrupoForm"), Rechaza));
  NuevoItem(m, QStringLiteral("B&uscar hermanos"),
            F(QStringLiteral("TBuscarHermanosForm"), Tablas));
  s = NuevoSubmenu(m, QStringLiteral("&Visitas/Entrevistas Padres"));
  NuevoItem(s, QStringLiteral("Petición de entrevista"),
            F(QStringLiteral("TPedirVisitaForm"), Tablas));
  // Named by hand as "Visitas1". The caption begins like that of the submenu around it, so the
  // name is what tells this entry apart when it is looked up.
  NuevoItem(s, QStringLiteral("&Visitas/entrevistas con Padres"),
            F(QStringLiteral("TVisitasForm"), Tablas), "Visitas1");
  // A variable of its own leaves s pointing at the parent. This is the deepest point of the menu
  // bar: heading, submenu, submenu within it.
  QMenu* s2 = NuevoSubmenu(s, QStringLiteral("Listados &y Estadísticas"));
  NuevoItem(s2, QStringLiteral("Entrevistas del día"), F(QStringLiteral("TVisitasDiaForm")));
  NuevoItem(s2, QStringLiteral("Entrevistas entre fechas"),
            F(QStringLiteral("TVisitasEntreFechasForm")));
  // Not to be confused with "Visitas/Profesor" at the end of this submenu: that one opens
  // TVisitasProfesMesForm, this one TVisitasProfesorForm.
  NuevoItem(s2, QStringLiteral("Entrevistas por profesor"),
            F(QStringLiteral("TVisitasProfesorForm")));
  NuevoItem(s2, QStringLiteral("Visitas/mes"), F(QStringLiteral("TVisitasMesForm")));
  NuevoItem(s2, QStringLiteral("Visitas/Profesor"), F(QStringLiteral("TVisitasProfesMesForm")));
  // Back to m, so the entry follows the whole visits submenu instead of closing it.
  NuevoItem(m, QStringLiteral("Edición Claves &Web"), F(QStringLiteral("TEditarClavesWebForm")));
  // The key is the digit 5 and not a letter, another sign of how few letters are left under this
  // heading.
  NuevoItem(m, QStringLiteral("Conectar con el Generador de Grupos Versión &5"),
            F(QStringLiteral("TComGenGrup"), Rechaza));
  NuevoItem(m, QStringLiteral("Ex&portar a Horarios y Grupos M2"),
            F(QStringLiteral("TExportarDatos"), Rechaza));
  NuevoItem(m, QStringLiteral("Importar de Organi&zador de Grupos M2"),
            F(QStringLiteral("TImportarAlumnos"), Rechaza));
  // Carries no reading rule, unlike the three exchange entries just above it, which have Rechaza.
  NuevoItem(m, QStringLiteral("Exp&ortar datos Universidad"),
            F(QStringLiteral("TExportUniversidadForm")));
  // Nada().deshabilitada() is the same value entradaDe gives an item without an action. The letter
  // in brackets is there because the words of the caption contain no y; other captions further
  // down use the same device.
  NuevoItem(m, QStringLiteral("Emisión Disco Datos Seg. Social (&y)"), Nada().deshabilitada());

  // ---- &Evaluación ----
  m = NuevaCabecera(QStringLiteral("&Evaluación"));
  // m already holds the new heading, but s still points at the visits submenu of Alumnos. An item
  // passed to s before the next NuevoSubmenu would land under the previous heading.
  NuevoItem(m, QStringLiteral("Evaluaciones por &Alumno"),
            F(QStringLiteral("TEvaluacionAlumno"), NivelYTablas));
  // Nivel alone is used by three entries: this one and the two under Faltas that work by group and
  // by period.
  NuevoItem(m, QStringLiteral("Evaluaciones por &Grupo"),
            F(QStringLiteral("TEvaluacionPorGrupoForm"), Nivel));
  // OcultaGuardar is used by three entries: this one, "Baremación" under Inscripción and "Asignar
  // Libros a Alumnos" under Gestión.
  NuevoItem(m, QStringLiteral("Evaluación de &Pendientes"),
            F(QStringLiteral("TEvaluacionPendientesForm"), OcultaGuardar));
  // The entry is also kept in a member, so that other methods of the window can reach it without
  // searching the menu by caption. Its counterpart under Faltas is kept in the same way.
  itemLecturaNotas_ = NuevoItem(m, QStringLiteral("&Lectura Óptica de Notas"),
                                F(QStringLiteral("TTwainMCM"), Rechaza).conTag(1));
  NuevoItem(m, QStringLiteral("&Boletines de Notas / Cartas"),
            F(QStringLiteral("TListaInformesForm")).conParametro(QStringLiteral("TBN")));
  NuevoItem(m, QStringLiteral("Eti&quetas de Notas"), F(QStringLiteral("TEtiqNotas")));
  // "Actas" and "Actas LOE" open two separate forms. The second caption has no &, so it offers no
  // key of its own.
  NuevoItem(m, QStringLiteral("Ac&tas"), F(QStringLiteral("TActa")));
  NuevoItem(m, QStringLiteral("Actas LOE"), F(QStringLiteral("TActaLOE")));
  NuevoItem(m, QStringLiteral("A&ctillas e Informes para la Evaluación"),
            F(QStringLiteral("TActillaInformeEvaluacionForm")));
  NuevoItem(m, QStringLiteral("Calcular &Nota Media curso anterior"),
            F(QStringLiteral("TNotaMediaForm"), Rechaza));
  NuevoItem(m, QStringLiteral("Editar Notas &Medias"),
            F(QStringLiteral("TEditarNotasMediasForm"), Rechaza));
  // Holds TEstEva1Form to TEstEva10Form in the order of their numbers, with separators after the
  // fifth and the ninth. EstadisticasEvaluacionesPopupMenu repeats the ten with the same breaks,
  // so the two lists have to be kept in step by hand.
  s = NuevoSubmenu(m, QStringLiteral("E&stadisticas"));
  NuevoItem(s, QStringLiteral("Notas en Asignaturas por Cursos"),
            F(QStringLiteral("TEstEva1Form")));
  NuevoItem(s, QStringLiteral("Suspensos por &Asignaturas y Evaluaciones"),
            F(QStringLiteral("TEstEva2Form")));
  NuevoItem(s, QStringLiteral("Suspensos por Asignaturas y &Cursos"),
            F(QStringLiteral("TEstEva3Form")));
  NuevoItem(s, QStringLiteral("Nº de Asignaturas suspensas por &Evaluaciones"),
            F(QStringLiteral("TEstEva4Form")));
  NuevoItem(s, QStringLiteral("Nº de Asignaturas suspensas por &Grupos"),
            F(QStringLiteral("TEstEva5Form")));
  s->addSeparator();
  NuevoItem(s, QStringLiteral("Aprobados/suspensos por &Profesores"),
            F(QStringLiteral("TEstEva6Form")));
  NuevoItem(s, QStringLiteral("Aprobados/suspensos por &Departamentos"),
            F(QStringLiteral("TEstEva7Form")));
  NuevoItem(s, QStringLiteral("Resultados Finales por &Niveles"),
            F(QStringLiteral("TEstEva8Form")));
  NuevoItem(s, QStringLiteral("Resultados Finales por A&signaturas"),
            F(QStringLiteral("TEstEva9Form")));
  s->addSeparator();
  NuevoItem(s, QStringLiteral("&Materias Pendientes"), F(QStringLiteral("TEstEva10Form")));
  s = NuevoSubmenu(m, QStringLiteral("&Informes"));
  // Of the four lists of this submenu, the evaluation popup menu carries only the first two,
  // TListEva1Form and TListEva2Form.
  NuevoItem(s, QStringLiteral("alumnos que promocionan"), F(QStringLiteral("TListEva1Form")));
  NuevoItem(s, QStringLiteral("alumnos con más de 'n' suspensos"),
            F(QStringLiteral("TListEva2Form")));
  NuevoItem(s, QStringLiteral("alumnos y notas por Centro Procedencia"),
            F(QStringLiteral("TListEva3Form")));
  NuevoItem(s, QStringLiteral("Notas medias del curso anterior"),
            F(QStringLiteral("TListEva4Form")));

  // ---- &Faltas ----
  m = NuevaCabecera(QStringLiteral("&Faltas"));
  // limpiandoExped() answers to the flag `limpia-expediente` of a menu text. Three entries ask for
  // it: this one, "Disciplina" below and "Facturación Alumno" under Gestión.
  NuevoItem(m, QStringLiteral("Faltas por &Alumno"),
            F(QStringLiteral("TFaltasAlumForm"), Tablas).limpiandoExped());
  NuevoItem(m, QStringLiteral("Faltas de Grupos por &días"),
            F(QStringLiteral("TFaltasPorGrupoForm"), Nivel));
  NuevoItem(m, QStringLiteral("Faltas por &períodos"),
            F(QStringLiteral("TFaltasPeriodoForm"), Nivel));
  // Same form and rule as the reading of marks; only the tag, 2 instead of 1, tells the form which
  // of the two was chosen.
  itemLecturaFaltas_ = NuevoItem(m, QStringLiteral("Lectura Óptica de Falta&s"),
                                 F(QStringLiteral("TTwainMCM"), Rechaza).conTag(2));
  NuevoItem(m, QStringLiteral("D&isciplina"),
            F(QStringLiteral("TDisciplinaForm"), NivelYTablas).limpiandoExped());
  NuevoItem(m, QStringLiteral("E&xpedientes Disciplinarios"),
            F(QStringLiteral("TExpedientesDisciplinariosForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Listados"), F(QStringLiteral("TListFaltDlg")));
  s = NuevoSubmenu(m, QStringLiteral("In&formes"));
  // FaltasPopupMenu takes the first two of these four lists, TListFal1Form and TListFal2Form, and
  // leaves out the other two.
  NuevoItem(s, QStringLiteral("alumnos con Amonestaciones"), F(QStringLiteral("TListFal1Form")));
  NuevoItem(s, QStringLiteral("alumnos con más de 'n' faltas a clase"),
            F(QStringLiteral("TListFal2Form")));
  NuevoItem(s, QStringLiteral("alumnos y faltas por asignaturas"),
            F(QStringLiteral("TListFal3Form")));
  NuevoItem(s, QStringLiteral("Pérdida derecho Evaluación"), F(QStringLiteral("TListFal4Form")));
  s = NuevoSubmenu(m, QStringLiteral("Es&tadísticas"));
  NuevoItem(s, QStringLiteral("Disciplina por Niveles/Cursos"), F(QStringLiteral("TEstFal1Form")));
  NuevoItem(s, QStringLiteral("Faltas por Cursos y Grupos"), F(QStringLiteral("TEstFal2Form")));
  NuevoItem(s, QStringLiteral("Faltas por Materias"), F(QStringLiteral("TEstFal3Form")));
  // The number of the form does not follow its place: TEstFal5Form stands here, before
  // TEstFal4Form. The space at the end belongs to the caption, and a comparison of whole captions
  // like that of buscarItem would tell it from the text without it.
  NuevoItem(s, QStringLiteral("Evolución mensual "), F(QStringLiteral("TEstFal5Form")));
  s->addSeparator();
  NuevoItem(s, QStringLiteral("Amonestaciones por Profesores"), F(QStringLiteral("TEstFal4Form")));
  s->addSeparator();
  // The only entry with conDiaInicio(), the counterpart of the flag `dia-inicio`, which sets
  // requiereDiaInicio in the Entrada. It is also the only one of this submenu with a reading rule.
  NuevoItem(s, QStringLiteral("Clases No Impartidas"),
            F(QStringLiteral("TEstFaltasAlumnosProfesForm"), NivelYTablas).conDiaInicio());
  // Passed to m after two submenus, so it closes the heading itself and not the statistics.
  NuevoItem(m, QStringLiteral("&Cartas"), F(QStringLiteral("TCartFaltDlg")));

  // ---- &Profesores ----
  m = NuevaCabecera(QStringLiteral("&Profesores"));
  NuevoItem(m, QStringLiteral("&Datos de Profesores"),
            F(QStringLiteral("TDatosProfeForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Listados"),
            F(QStringLiteral("TListaListadosProfForm")).deAplicacion());
  s = NuevoSubmenu(m, QStringLiteral("In&formes"));
  NuevoItem(s, QStringLiteral("Relación &general"),
            F(QStringLiteral("TRelacionGeneralProfesoresForm")));
  // This entry and "Profesores y grupos" below are found only here; InformesProfesoresPopupMenu
  // carries the other reports of this submenu without them.
  NuevoItem(s, QStringLiteral("Cl&australes"), F(QStringLiteral("TRelacionClaustralesForm")));
  NuevoItem(s, QStringLiteral("&Profesores/Departamentos"),
            F(QStringLiteral("TInfprofesoresPorDptosForm")));
  NuevoItem(s, QStringLiteral("&Tutores"), F(QStringLiteral("TInfProfesoresTutoresForm")));
  NuevoItem(s, QStringLiteral("&Horarios Atención a Padres"),
            F(QStringLiteral("TInfAtencionPadresForm")));
  NuevoItem(s, QStringLiteral("Pr&ofesores y grupos"), F(QStringLiteral("TProfAsigForm")));
  NuevoItem(s, QStringLiteral("&Reuniones Departamento"),
            F(QStringLiteral("TInfReunionesDepartamentoForm")));
  s->addSeparator();
  // The parameter TLP is repeated by the entry "Configurables" of InformesProfesoresPopupMenu;
  // both must change together to keep opening the same list.
  NuevoItem(s, QStringLiteral("&Configurables"),
            F(QStringLiteral("TListaInformesForm")).conParametro(QStringLiteral("TLP")));
  s = NuevoSubmenu(m, QStringLiteral("E&stadísticas"));
  NuevoItem(s, QStringLiteral("Profesores por &Categorías"),
            F(QStringLiteral("TProfesCategoriasForm")));
  NuevoItem(s, QStringLiteral("Profesores por Categ. y &Dptos"),
            F(QStringLiteral("TProfesCategorDptosForm")));
  NuevoItem(s, QStringLiteral("&Niveles Educativos  y Profesores "),
            F(QStringLiteral("TProfesNivelesForm")));
  NuevoItem(m, QStringLiteral("&Etiquetas / Cartas"),
            F(QStringLiteral("TListaInformesForm")).conParametro(QStringLiteral("TEP")));
  // The tag 3 also goes with TTwainMCM and with the student card under Alumnos, so a tag
  // identifies a use only together with the name of its form.
  NuevoItem(m, QStringLiteral("Profesores y Di&visiones"),
            F(QStringLiteral("TDivisionesForm"), Tablas).conTag(3));
  NuevoItem(m, QStringLiteral("&Control de Asistencia"),
            F(QStringLiteral("TFaltasProfesoresForm"), Tablas));
  NuevoItem(m, QStringLiteral("Parte mensual de &Faltas"),
            F(QStringLiteral("TParteMensualFaltasForm")));
  NuevoItem(m, QStringLiteral("Ev&olución mensual"),
            F(QStringLiteral("TFaltasProfesEvolucionForm")));
  NuevoItem(m, QStringLiteral("e-&mails a Profesores"), F(QStringLiteral("TEMailProfesForm")));
  // The numbers are one apart: the caption says M1 and the form is TImportarProf2, while the next
  // entry says M2 and opens TImportarProf3. Matching them by number would open the wrong import.
  NuevoItem(m, QStringLiteral("Importar datos de Gen. Horarios M&1"),
            F(QStringLiteral("TImportarProf2"), Rechaza));
  NuevoItem(m, QStringLiteral("Importar datos de Gen. Horarios M&2"),
            F(QStringLiteral("TImportarProf3"), Rechaza));

  // ---- &Inventario ----
  m = NuevaCabecera(QStringLiteral("&Inventario"));
  // The caption "&Locales" appears twice under this heading, here for the form and in the submenu
  // Informes for the template. The names given by hand, "Locales1" and "InformeLocales1", keep the
  // two apart.
  NuevoItem(m, QStringLiteral("&Locales"), F(QStringLiteral("TInventarioLocalesForm"), Tablas),
            "Locales1");
  // The name is written without the í of the caption: "Artículos" less that letter, plus 1, gives
  // "Artculos1". It has to stay exactly so for whoever looks the entry up by name.
  NuevoItem(m, QStringLiteral("&Artículos"), F(QStringLiteral("TInventarioArticulosForm"), Tablas),
            "Artculos1");
  NuevoItem(m, QStringLiteral("&Departamentos"),
            F(QStringLiteral("TInventarioDepartForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Familias y Subfamilias"),
            F(QStringLiteral("TFamiliasInventarioForm")));
  // Two forms with nearly the same name: TInventarioTraspasosForm for this entry and
  // TInventarioTraspasos2Form for the next one.
  NuevoItem(m, QStringLiteral("&Traspasos entre Locales"),
            F(QStringLiteral("TInventarioTraspasosForm")));
  NuevoItem(m, QStringLiteral("T&raspaso de Artículos"),
            F(QStringLiteral("TInventarioTraspasos2Form")));
  s = NuevoSubmenu(m, QStringLiteral("&Informes"));
  NuevoItem(s, QStringLiteral("&Locales"), T(QStringLiteral("LOCALES.TLI")), "InformeLocales1");
  NuevoItem(s, QStringLiteral("&Artículos"), T(QStringLiteral("ARTICULO.TLI")),
            "InformeArticulos1");
  NuevoItem(s, QStringLiteral("L&ocales con artículos"), T(QStringLiteral("LOCART.TLI")));
  NuevoItem(s, QStringLiteral("A&rtículos en locales"), T(QStringLiteral("ARTLOC.TLI")));
  NuevoItem(s, QStringLiteral("Altas y &bajas"), T(QStringLiteral("INVENTAB.TLI")));
  // The one form in a submenu of templates, and the only entry of it that InventarioPopupMenu does
  // not repeat.
  NuevoItem(s, QStringLiteral("Artículos y &Familias"),
            F(QStringLiteral("TArticulosPorFamiliasForm")));

  // ---- I&nscripción ----
  m = NuevaCabecera(QStringLiteral("I&nscripción"));
  NuevoItem(m, QStringLiteral("&Vacantes"), F(QStringLiteral("TVacantesForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Solicitudes de Plaza "),
            F(QStringLiteral("TPreinscripcionForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Baremación"), F(QStringLiteral("TBaremacionForm"), OcultaGuardar));
  NuevoItem(m, QStringLiteral("&Confirmación Matrícula"),
            F(QStringLiteral("TConfirmarMatriculaForm"), NivelYTablas));
  NuevoItem(m, QStringLiteral("Lis&tados y Certificaciones"),
            F(QStringLiteral("TListadosInscripcionForm")));
  NuevoItem(m, QStringLiteral("&Recuentos"), F(QStringLiteral("TRecuentosPreinsForm")));
  // This entry and the next open nothing and are disabled, yet they keep their place and their
  // letters, H and L, which no other entry of this heading uses.
  NuevoItem(m, QStringLiteral("Impresión &Hojas Inscripción Escáner"), Nada().deshabilitada());
  NuevoItem(m, QStringLiteral("&Lectura Óptica de Inscripciones"), Nada().deshabilitada());

  // ---- &Gestión ----
  m = NuevaCabecera(QStringLiteral("&Gestión"));
  NuevoItem(m, QStringLiteral("&Registro Entrada/Salida"),
            F(QStringLiteral("TEntradasSalidasForm"), Tablas));
  NuevoItem(m, QStringLiteral("Libro &Entradas"),
            F(QStringLiteral("TLibroRegistroEntradasForm"), Tablas));
  NuevoItem(m, QStringLiteral("Libro &Salidas"),
            F(QStringLiteral("TLibroRegistroSalidasForm"), Tablas));
  // R names a routine and not a form; ComprobarMenu looks such names up with hayRutina, apart from
  // the forms. The entry is kept in itemDoc_ for later use by the window.
  itemDoc_ = NuevoItem(m, QStringLiteral("&DOC"), R(QStringLiteral("MostrarDOC")));
  // Detailed pages of the organisation document: kept out of sight, without actions.
  NuevoSubmenu(m, QStringLiteral("DOC detallado"))->menuAction()->setVisible(false);
  s = NuevoSubmenu(m, QStringLiteral("Con&vocatoria de reunión"));
  // The shared part of the seven entries below. It is const, so reunion() works on it without
  // altering it and gives back an Entrada with the type of meeting added; a change of form or rule
  // here reaches all seven.
  const Entrada convocatoria = F(QStringLiteral("TConvocatoriasForm"), Tablas);
  NuevoItem(s, QStringLiteral("Consejo Escolar"), convocatoria.reunion(QStringLiteral("0")));
  NuevoItem(s, QStringLiteral("Com. Convivencia"), convocatoria.reunion(QStringLiteral("1")));
  NuevoItem(s, QStringLiteral("Com. Económica"), convocatoria.reunion(QStringLiteral("2")));
  NuevoItem(s, QStringLiteral("Com.  Activ. Extraescolares"),
            convocatoria.reunion(QStringLiteral("3")));
  // The separators only group the entries: the type of meeting goes on from 3 above to 4 below. It
  // is text fixed in each call and not counted from the position, so a reordered entry must keep
  // its own value.
  s->addSeparator();
  NuevoItem(s, QStringLiteral("Claustro de Profesores"), convocatoria.reunion(QStringLiteral("4")));
  NuevoItem(s, QStringLiteral("Com. Coord. Pedagógica"), convocatoria.reunion(QStringLiteral("5")));
  s->addSeparator();
  NuevoItem(s, QStringLiteral("Equipo Docente de un Grupo"),
            convocatoria.reunion(QStringLiteral("6")));
  NuevoItem(m, QStringLiteral("Asistencia &No Docentes"),
            F(QStringLiteral("TFaltasNoDocentesForm"), Tablas));
  NuevoItem(m, QStringLiteral("Exportar datos a &Web"),
            F(QStringLiteral("TExportarDatosToWebForm3")));
  s = NuevoSubmenu(m, QStringLiteral("&Libros de Texto"));
  NuevoItem(s, QStringLiteral("Ed&itoriales"), F(QStringLiteral("TEditorialesForm"), Tablas));
  // The caption differs from that of the submenu around it only in a capital, "texto" against
  // "Texto". The name "LibrosdeTexto2" marks the entry and not the submenu.
  NuevoItem(s, QStringLiteral("&Libros de texto"), F(QStringLiteral("TLibrosForm"), Tablas),
            "LibrosdeTexto2");
  NuevoItem(s, QStringLiteral("Stoc&k de Libros"),
            F(QStringLiteral("TLibrosExistenciasForm"), Tablas));
  NuevoItem(s, QStringLiteral("Asignar Li&bros a Alumnos"),
            F(QStringLiteral("TAsignarLibrosForm"), OcultaGuardar));
  // A plain disabled item and not a submenu: the entries after the separator stand beside it, at
  // the same level.
  NuevoItem(s, QStringLiteral("Listados &y estadísticas"), Nada().deshabilitada());
  s->addSeparator();
  NuevoItem(s, QStringLiteral("Hojas de petición"), F(QStringLiteral("TLibrosHojasPeticionForm")));
  NuevoItem(s, QStringLiteral("Adquiridos alumno"),
            F(QStringLiteral("TAlumnosLibrosAsignadosForm")));
  // Opens TLibrosExistenciasNivCurForm, whereas "Stock de Libros" above opens
  // TLibrosExistenciasForm and carries the rule Tablas.
  NuevoItem(s, QStringLiteral("Existencias"), F(QStringLiteral("TLibrosExistenciasNivCurForm")));
  NuevoItem(s, QStringLiteral("Libros y alumnos"), F(QStringLiteral("TLibrosAlumnosForm")));
  NuevoItem(s, QStringLiteral("Estadísticas"), Nada());
  s = NuevoSubmenu(m, QStringLiteral("&Material Escolar"));
  NuevoItem(s, QStringLiteral("Proveedores"), F(QStringLiteral("TProveedoresForm")));
  NuevoItem(s, QStringLiteral("Material Escolar"), F(QStringLiteral("TMEscolarForm")));
  // The caption "Existencias" is also used in the submenu of textbooks, where it opens another
  // form; the caption alone does not identify the entry.
  NuevoItem(s, QStringLiteral("Existencias"), F(QStringLiteral("TMEscolarExistenciasForm")));
  NuevoItem(m, QStringLiteral("&Transporte Escolar"), F(QStringLiteral("TParadasForm"), Tablas));
  // The only template under this heading, and the only one in the menus whose file ends in .TLD.
  NuevoItem(m, QStringLiteral("R&utas y Paradas"), T(QStringLiteral("PARADAS.TLD")));
  NuevoItem(m, QStringLiteral("&Paradas y alumnos"), F(QStringLiteral("TAlumnosPorParadaForm")));
  NuevoItem(m, QStringLiteral("Actividades e&xtraescolares"),
            F(QStringLiteral("TActividadesForm")));
  NuevoItem(m, QStringLiteral("Alumnos &y Actividades Extraescolares"),
            F(QStringLiteral("TAlumnosPorActividadForm")));
  NuevoItem(m, QStringLiteral("Actividades pro&gramadas"),
            F(QStringLiteral("TActividadesProgramadasForm")));
  NuevoItem(m, QStringLiteral("Valoración e &Incidencias"),
            F(QStringLiteral("TActividadesValoracionForm")));
  s = NuevoSubmenu(m, QStringLiteral("&Comedor Escolar"));
  NuevoItem(s, QStringLiteral("&Platos"), F(QStringLiteral("TPlatosForm"), Tablas));
  NuevoItem(s, QStringLiteral("&Menús"), F(QStringLiteral("TMenusComedorForm"), Tablas));
  // Goes to m, so it follows the canteen submenu instead of joining it. It is the first of three
  // billing entries kept in members, with itemAsignacion_ and itemFacturacion_.
  itemConceptos_ = NuevoItem(m, QStringLiteral("C&onceptos facturación"),
                             F(QStringLiteral("TTarifasForm"), Tablas));
  s = NuevoSubmenu(m, QStringLiteral("&Asignación"));
  // A QMenu is not an action itself. menuAction() gives the QAction that represents the submenu in
  // its parent, and it is through it that the whole submenu can be hidden or disabled like a
  // single entry.
  itemAsignacion_ = s->menuAction();
  NuevoItem(s, QStringLiteral("Servicios generales"),
            F(QStringLiteral("TAlumnosServiciosForm"), Tablas));
  NuevoItem(s, QStringLiteral("Actividades extraescolares"),
            F(QStringLiteral("TAlumnosActividadesForm"), Tablas));
  // The name drops the ó of the caption: "Facturación" becomes "Facturacin", plus 1. The entry can
  // therefore be reached in two ways, through the member and by this name.
  itemFacturacion_ = NuevoItem(m, QStringLiteral("&Facturación: Remesas y Reci&bos"),
                               F(QStringLiteral("TFacturacionForm"), Tablas), "Facturacin1");
  // Has no reading rule, while the billing entries before and after it carry Tablas.
  NuevoItem(m, QStringLiteral("&Facturación Alumno"),
            F(QStringLiteral("TFacturacionAlumnoForm")).limpiandoExped());
  NuevoItem(m, QStringLiteral("Informe Facturación (&z)"),
            F(QStringLiteral("TFacturaInformeForm"), Tablas));

  // ---- &Definiciones ----
  m = NuevaCabecera(QStringLiteral("&Definiciones"));
  // The 24 entries of this heading use 24 different letters, and only K and Q are free. That
  // explains the letters in brackets further down, x, w and h, which the words of their captions
  // do not contain.
  NuevoItem(m, QStringLiteral("Datos del &Centro"), F(QStringLiteral("TDatosCentro2Form"), Tablas));
  NuevoItem(m, QStringLiteral("Definiciones &Generales"),
            F(QStringLiteral("TDefinicionesForm"), Tablas));
  NuevoItem(m, QStringLiteral("Categorías, Especialidades &y Cargos"),
            F(QStringLiteral("TCargosForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Tipos de Matrícula"),
            F(QStringLiteral("TTipoMatriculaForm"), Tablas));
  // The capital J is part of the text shown, "BaJas"; the & only marks it as the key.
  NuevoItem(m, QStringLiteral("Ba&Jas"), F(QStringLiteral("TTipoBajasForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Niveles, Cursos y Modalidades"),
            F(QStringLiteral("TNivelesEducativosForm"), Tablas), "NivelesEducativos1");
  // Named by hand without the accent that opens the caption.
  NuevoItem(m, QStringLiteral("Á&reas"), F(QStringLiteral("TAreasForm"), Tablas), "Areas1");
  NuevoItem(m, QStringLiteral("Nom&bres de Asignaturas y tipo "),
            F(QStringLiteral("TAsignaturasForm"), Tablas));
  NuevoItem(m, QStringLiteral("Asignaturas por C&ursos"),
            F(QStringLiteral("TAsignatCursosForm"), NivelYTablas));
  NuevoItem(m, QStringLiteral("Va&lores de Notas"), F(QStringLiteral("TValorNotasForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Evaluaciones"), F(QStringLiteral("TEvaluacionesForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Observaciones"), F(QStringLiteral("TObservacionesForm"), Tablas));
  NuevoItem(m, QStringLiteral("Co&mentarios"), F(QStringLiteral("TComentariosForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Promoción"), F(QStringLiteral("TPromocionForm"), Tablas));
  NuevoItem(m, QStringLiteral("Consejo Or&ientador"), F(QStringLiteral("TConsejoForm"), Tablas));
  // A tag of 0 is given on purpose and is not the same as giving none; the reader of menu texts
  // accepts `tag=0` too and refuses only negative numbers.
  NuevoItem(m, QStringLiteral("Faltas de Disciplina (&x)"),
            F(QStringLiteral("TMotivosFaltasForm"), Tablas).conTag(0));
  NuevoItem(m, QStringLiteral("&Fechas No Lectivas"),
            F(QStringLiteral("TDiasNoLectivosForm"), Tablas));
  NuevoItem(m, QStringLiteral("Becas (&w)"), F(QStringLiteral("TTipoBecasForm"), Tablas));
  NuevoItem(m, QStringLiteral("Centro&s Escolares"), F(QStringLiteral("TColegiosForm"), Tablas));
  NuevoItem(m, QStringLiteral("N&acionalidades"), F(QStringLiteral("TPaisesForm"), Tablas));
  NuevoItem(m, QStringLiteral("Provincias, Municipios y C.Postales (&h)"),
            F(QStringLiteral("TMunicipiosLocalidadesForm"), Tablas));
  NuevoItem(m, QStringLiteral("Tipo de &vías públicas"),
            F(QStringLiteral("TTipoViasForm"), Tablas));
  NuevoItem(m, QStringLiteral("Personali&zar Textos"), F(QStringLiteral("TTextosimp"), Tablas));
  NuevoItem(m, QStringLiteral("Registro Entra&das/Salidas"),
            F(QStringLiteral("TRegistroDefinicionesForm"), Tablas));

  // ---- &Utilidades ----
  m = NuevaCabecera(QStringLiteral("&Utilidades"));
  // The three routines of this heading, this one, the next and "Diseñador de Informes", pass their
  // rule to R just as the others pass it to F; forms and routines are the two kinds that may carry
  // one.
  NuevoItem(m, QStringLiteral("&Configuración"), R(QStringLiteral("Configuracion"), Rechaza));
  NuevoItem(m, QStringLiteral("Claves &Acceso"),
            R(QStringLiteral("MostrarControlAccesos"), Rechaza));
  NuevoItem(m, QStringLiteral("Reconstruir &Indices"), F(QStringLiteral("TIndexarForm"), Rechaza));
  // The names of this form and the next differ in a single letter: TECopiaSeg makes the backup and
  // TRCopiaSeg restores one. Check them letter by letter when editing, because a swap compiles and
  // both entries would still open something.
  NuevoItem(m, QStringLiteral("&Efectuar Copia de Seguridad"),
            F(QStringLiteral("TECopiaSeg"), Rechaza));
  NuevoItem(m, QStringLiteral("Recuperar Copia de &Seguridad"),
            F(QStringLiteral("TRCopiaSeg"), Rechaza));
  NuevoItem(m, QStringLiteral("De&tección de Errores"), F(QStringLiteral("TErroresForm"), Rechaza));
  NuevoItem(m, QStringLiteral("E&xpedientes disponibles"),
            F(QStringLiteral("TTablaExpedForm"), Tablas));
  NuevoItem(m, QStringLiteral("&Diseñador de Informes"),
            R(QStringLiteral("DisenadorInformes"), Rechaza));
  // As with "BaJas" above, the capital P in the middle of the word is shown as written.
  NuevoItem(m, QStringLiteral("Tras&Paso de Alumnos a otro Centro"),
            F(QStringLiteral("TTraspasoAlumnosForm"), Tablas));
  NuevoItem(m, QStringLiteral("Traspaso Datos a SICEP"),
            F(QStringLiteral("TTraspasoSICEPForm"), Tablas));

  // ---- &Ayuda ----
  m = NuevaCabecera(QStringLiteral("&Ayuda"));
  // This entry and the next build the same Ayuda() entry, so nothing but the caption tells them
  // apart.
  NuevoItem(m, QStringLiteral("&Contenido"), Ayuda());
  NuevoItem(m, QStringLiteral("&Buscar Ayuda sobre..."), Ayuda());
  NuevoItem(m, QStringLiteral("&Acerca de..."), F(QStringLiteral("TAcercaDeBox")));
  // Salir() needs no form name. The name "Fin1" has nothing to do with the caption and must be
  // kept for code that asks for it.
  NuevoItem(m, QStringLiteral("&Salir"), Salir(), "Fin1");
}

// Creates each popup menu with the lambda and fills it with the same NuevoItem as the headings.
// The entries are separate copies of those in CrearMenu, not shared actions, so a new form,
// parameter or template has to be written in both methods.
void TPrincipal::CrearPopups() {
  auto nuevo = [this](const char* nombre) {
    // The window is the parent, so Qt deletes the popup menus along with it and popups_ need not.
    auto* p = new QMenu(this);
    // The object name tells the popup menus apart, as they have no caption; a button's popup= in a
    // menu text refers to this same kind of name.
    p->setObjectName(QString::fromLatin1(nombre));
    // QMenu does not show the tooltips of its actions unless told to.
    p->setToolTipsVisible(true);
    popups_ << p;
    return p;
  };

  QMenu* p = nuevo("InformesPopupMenu");
  // Follows the submenu Informes of Alumnos without two of its entries, "Libro de Expedientes" and
  // "Alumnos por Modalidades".
  NuevoItem(p, QStringLiteral("General de &Alumnos"), T(QStringLiteral("Gral_Alu.TLA")));
  NuevoItem(p, QStringLiteral("General &Padres/Madres"), T(QStringLiteral("Gral_Pad.TLA")));
  NuevoItem(p, QStringLiteral("Alumnos por &Niveles"), F(QStringLiteral("TInfAlumNivelesForm")));
  NuevoItem(p, QStringLiteral("Alumnos por &Cursos"), F(QStringLiteral("TInfCursosForm")));
  NuevoItem(p, QStringLiteral("Alumnos por &Grupos"), F(QStringLiteral("TInfGruposForm")));
  NuevoItem(p, QStringLiteral("Alumnos por Grupos (inf. T&utores)"),
            F(QStringLiteral("TInfGruposTutoresForm")));
  NuevoItem(p, QStringLiteral("Alumnos y &Materias"), F(QStringLiteral("TInfAsigForm")));
  NuevoItem(p, QStringLiteral("Alumnos matriculad&os en..."),
            F(QStringLiteral("TInfAlumPorMateriasForm")));
  NuevoItem(p, QStringLiteral("Alumnos por Asignaturas-Di&vision"),
            F(QStringLiteral("TInfAlumAsigDivisionForm")));
  NuevoItem(p, QStringLiteral("Alumnos con Asig. Pendien&tes"),
            F(QStringLiteral("TInfAlumConPtesForm")));
  NuevoItem(p, QStringLiteral("Alumnos por Asign. Pend&ientes"),
            F(QStringLiteral("TInfAlumPorPtesForm")));
  NuevoItem(p, QStringLiteral("Alumnos &Repetidores"),
            F(QStringLiteral("TInfAlumRepetidoresForm")));
  NuevoItem(p, QStringLiteral("Usuarios de &Servicios"), F(QStringLiteral("TInfAlumUsuariosForm")));
  NuevoItem(p, QStringLiteral("Alumnos ACN&EE"), F(QStringLiteral("TInfAlumACNEEForm")));
  NuevoItem(p, QStringLiteral("A&lumnos ANCE"), F(QStringLiteral("TInfAlumANCEForm")));
  NuevoItem(p, QStringLiteral("Alumnos en Diversi&ficación"),
            F(QStringLiteral("TInfAlumDiversificacionForm")));
  NuevoItem(p, QStringLiteral("Alumnos con a&yuda logopédica"),
            F(QStringLiteral("TInfAlumLogopediaForm")));
  NuevoItem(p, QStringLiteral("Alumnos con &desfase escolar"),
            F(QStringLiteral("TInfAlumDesfaseForm")));
  NuevoItem(p, QStringLiteral("Li&bro de Matrícula"), F(QStringLiteral("TLibroMatriculaForm")));
  NuevoItem(p, QStringLiteral("&Bajas"), F(QStringLiteral("TBajasForm")));
  NuevoItem(p, QStringLiteral("Seg&uro Escolar"), F(QStringLiteral("TAbonanSeguroEscolarForm")));
  NuevoItem(p, QStringLiteral("Solicitantes de Ayudas y Becas"),
            F(QStringLiteral("TSolicitudesBecasForm")));
  p->addSeparator();
  NuevoItem(p, QStringLiteral("Configurables"),
            F(QStringLiteral("TListaInformesForm")).conParametro(QStringLiteral("TLA")));

  // p is assigned again here, so the entries below go to the new menu; the previous one remains
  // reachable through popups_.
  p = nuevo("RecuentosPopupMenu");
  NuevoItem(p, QStringLiteral("alumnos por &asignatura"), F(QStringLiteral("TRecuentosForm")));
  NuevoItem(p, QStringLiteral("alumnos por c&urso/edad"), F(QStringLiteral("TRecuentosForm2")));
  NuevoItem(p, QStringLiteral("alumnos por n&iveles"), F(QStringLiteral("TRecuentosForm3")));
  NuevoItem(p, QStringLiteral("alumnos por cursos/&grupos"), F(QStringLiteral("TRecuentosForm4")));
  NuevoItem(p, QStringLiteral("alumnos &usuarios de Servicios"),
            F(QStringLiteral("TRecuentosUsuariosServiciosForm")));
  // The form behind "alumnos según nacionalidad" in the submenu Estadísticas of Alumnos.
  NuevoItem(p, QStringLiteral("alumnos &extranjeros"),
            F(QStringLiteral("TRecuentoExtranjerosForm")));
  NuevoItem(p, QStringLiteral("&ACNEE"), F(QStringLiteral("TRecuentoACNEEForm")));
  NuevoItem(p, QStringLiteral("A&NCE"), F(QStringLiteral("TRecuentoANCEForm")));
  NuevoItem(p, QStringLiteral("Alumnos en Prog. &Diversificación"),
            F(QStringLiteral("TRecuentoDiversificacionForm")));

  p = nuevo("EstadisticasEvaluacionesPopupMenu");
  NuevoItem(p, QStringLiteral("Notas en Asignaturas por Cursos"),
            F(QStringLiteral("TEstEva1Form")));
  NuevoItem(p, QStringLiteral("Suspensos por &Asignaturas y Evaluaciones"),
            F(QStringLiteral("TEstEva2Form")));
  NuevoItem(p, QStringLiteral("Suspensos por Asignaturas y &Cursos"),
            F(QStringLiteral("TEstEva3Form")));
  NuevoItem(p, QStringLiteral("Nº de Asignaturas suspensas por &Evaluaciones"),
            F(QStringLiteral("TEstEva4Form")));
  NuevoItem(p, QStringLiteral("Nº de Asignaturas suspensas por &Grupos"),
            F(QStringLiteral("TEstEva5Form")));
  p->addSeparator();
  NuevoItem(p, QStringLiteral("Aprobados/suspensos por &Profesores"),
            F(QStringLiteral("TEstEva6Form")));
  NuevoItem(p, QStringLiteral("Aprobados/suspensos por &Departamentos"),
            F(QStringLiteral("TEstEva7Form")));
  NuevoItem(p, QStringLiteral("Resultados Finales por &Niveles"),
            F(QStringLiteral("TEstEva8Form")));
  NuevoItem(p, QStringLiteral("Resultados Finales por A&signaturas"),
            F(QStringLiteral("TEstEva9Form")));
  p->addSeparator();
  NuevoItem(p, QStringLiteral("&Materias Pendientes"), F(QStringLiteral("TEstEva10Form")));
  // What follows does not come from the statistics but from the submenu Informes of Evaluación:
  // its first two lists, set apart by this separator.
  p->addSeparator();
  NuevoItem(p, QStringLiteral("alumnos que promocionan"), F(QStringLiteral("TListEva1Form")));
  NuevoItem(p, QStringLiteral("alumnos con más de 'n' suspensos"),
            F(QStringLiteral("TListEva2Form")));

  // Joins two submenus of Faltas: first two lists from Informes, then four forms from
  // Estadísticas. TEstFal5Form and the entry on classes not given, which needs conDiaInicio(), are
  // left out.
  p = nuevo("FaltasPopupMenu");
  NuevoItem(p, QStringLiteral("alumnos con Amonestaciones"), F(QStringLiteral("TListFal1Form")));
  NuevoItem(p, QStringLiteral("alumnos con más de 'n' faltas a clase"),
            F(QStringLiteral("TListFal2Form")));
  p->addSeparator();
  NuevoItem(p, QStringLiteral("Disciplina por Niveles/Cursos"), F(QStringLiteral("TEstFal1Form")));
  NuevoItem(p, QStringLiteral("Faltas por Cursos y Grupos"), F(QStringLiteral("TEstFal2Form")));
  NuevoItem(p, QStringLiteral("Faltas por Materias"), F(QStringLiteral("TEstFal3Form")));
  p->addSeparator();
  NuevoItem(p, QStringLiteral("Amonestaciones por Profesores"), F(QStringLiteral("TEstFal4Form")));

  p = nuevo("InformesProfesoresPopupMenu");
  NuevoItem(p, QStringLiteral("Relación general"),
            F(QStringLiteral("TRelacionGeneralProfesoresForm")));
  NuevoItem(p, QStringLiteral("Profesores/Departamentos"),
            F(QStringLiteral("TInfprofesoresPorDptosForm")));
  NuevoItem(p, QStringLiteral("Tutores"), F(QStringLiteral("TInfProfesoresTutoresForm")));
  NuevoItem(p, QStringLiteral("Horario Atención a Padres"),
            F(QStringLiteral("TInfAtencionPadresForm")));
  NuevoItem(p, QStringLiteral("Reuniones Departamento"),
            F(QStringLiteral("TInfReunionesDepartamentoForm")));
  // The only entry built with M, which carries the text of a message in place of a form. It has no
  // counterpart under the heading Profesores.
  NuevoItem(p, QStringLiteral("Ficha Profesor"), M(QStringLiteral("fICHA PROFESOR")));
  p->addSeparator();
  // Same form and parameter as the configurable reports of Profesores; with TLA it would be the
  // entry of the students' popup menu.
  NuevoItem(p, QStringLiteral("Configurables"),
            F(QStringLiteral("TListaInformesForm")).conParametro(QStringLiteral("TLP")));

  p = nuevo("InventarioPopupMenu");
  // The five templates of the submenu Informes of Inventario, in the same order and with the same
  // file names, but with captions without & and without names given by hand.
  NuevoItem(p, QStringLiteral("Locales"), T(QStringLiteral("LOCALES.TLI")));
  NuevoItem(p, QStringLiteral("Artículos"), T(QStringLiteral("ARTICULO.TLI")));
  NuevoItem(p, QStringLiteral("Locales con artículos"), T(QStringLiteral("LOCART.TLI")));
  NuevoItem(p, QStringLiteral("Artículos en locales"), T(QStringLiteral("ARTLOC.TLI")));
  NuevoItem(p, QStringLiteral("Altas y bajas"), T(QStringLiteral("INVENTAB.TLI")));
}

}  // namespace tav::shell
