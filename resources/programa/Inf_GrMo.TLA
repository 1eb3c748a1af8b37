<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_GrMo.TLA" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="landscape" left="12" top="10" right="12" bottom="10"/>
  <font family="Arial" size="8"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Titulo" database="C:\TAV32P" table="TempIGr0"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TempIGrM" tag="NOMBRE"/>
  <band kind="pageHeader" height="27">
    <field x="0" y="0" width="200" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="200" y="0.5" width="73" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="8" width="273" height="7" text="Alumnos y Modalidades" size="14" bold="true" align="center"/>
    <expression x="0" y="16" width="273" height="5" size="10" align="center" text="IIF(TRIM(Titulo.TURNO) = '', '', 'Turno: ' + TRIM(Titulo.TURNO) + '   ') + 'Nivel: ' + TRIM(Titulo.NIVEL) + '   Curso: ' + TRIM(Titulo.CURSO) + IIF(TRIM(Titulo.GRUPO) = '', '', '   Grupo: ' + TRIM(Titulo.GRUPO)) + IIF(TRIM(Titulo.MODAL) = '', '', '   Modalidad: ' + TRIM(Titulo.MODAL))"/>
    <line x="0" y="22.5" width="273" height="0" penWidth="0.4"/>
  </band>
  <band kind="columnHeader" height="6">
    <label x="0" y="0.5" width="7" height="4.5" text="Nº" bold="true"/>
    <label x="8" y="0.5" width="60" height="4.5" text="Alumno/a" bold="true"/>
    <label x="69" y="0.5" width="6" height="4.5" text="Gr." bold="true"/>
    <label x="76" y="0.5" width="8" height="4.5" text="Rep." bold="true"/>
    <label x="85" y="0.5" width="7" height="4.5" text="Opc." bold="true"/>
    <label x="93" y="0.5" width="14" height="4.5" text="Modal." bold="true"/>
    <label x="108" y="0.5" width="65" height="4.5" text="Modalidad" bold="true"/>
    <label x="174" y="0.5" width="99" height="4.5" text="Asignaturas Matrícula" bold="true"/>
    <line x="0" y="5.5" width="273" height="0" penWidth="0.2"/>
  </band>
  <band kind="detail" height="4.8">
    <expression x="0" y="0" width="7" height="4.5" text="STR(RECORDNUMBER, 3)"/>
    <field x="8" y="0" width="60" height="4.5" text="NOMBRE" clip="true"/>
    <field x="69" y="0" width="6" height="4.5" text="GRUPO"/>
    <field x="76" y="0" width="8" height="4.5" text="REPITE"/>
    <field x="85" y="0" width="7" height="4.5" text="OPCION"/>
    <field x="93" y="0" width="14" height="4.5" text="CODIGO_MOD" clip="true"/>
    <field x="108" y="0" width="65" height="4.5" text="MODALIDAD" size="7" clip="true"/>
    <field x="174" y="0" width="99" height="4.5" text="ASIGNATUR" size="7" clip="true"/>
  </band>
  <band kind="summary" height="8">
    <line x="0" y="1" width="273" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="100" height="5" bold="true" text="'Total: ' + ALLTRIM(STR(COUNT())) + ' alumnos'"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="273" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
