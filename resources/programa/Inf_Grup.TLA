<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_Grup.TLA" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="landscape" left="12" top="10" right="12" bottom="10"/>
  <font family="Arial" size="8"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Titulo" database="C:\TAV32P" table="TempIGr0"/>
  <dataset name="Alumnos" database="C:\TAV32P" table="TempIGru" tag="NOMBRE"/>
  <band kind="pageHeader" height="27">
    <field x="0" y="0" width="200" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="200" y="0.5" width="73" height="5" text="'Fecha: ' + DTOC(DATE)" size="9" align="right"/>
    <label x="0" y="8" width="273" height="7" text="Alumnos por Grupos" size="14" bold="true" align="center"/>
    <expression x="0" y="16" width="273" height="5" size="10" align="center" text="IIF(TRIM(Titulo.TURNO) = '', '', 'Turno: ' + TRIM(Titulo.TURNO) + '   ') + 'Nivel: ' + TRIM(Titulo.NIVEL) + '   Curso: ' + TRIM(Titulo.CURSO) + '   Grupo: ' + TRIM(Titulo.GRUPO)"/>
    <line x="0" y="22.5" width="273" height="0" penWidth="0.4"/>
  </band>
  <band kind="columnHeader" height="6">
    <label x="0" y="0.5" width="7" height="4.5" text="Nº" bold="true"/>
    <label x="8" y="0.5" width="60" height="4.5" text="Alumno/a" bold="true"/>
    <label x="69" y="0.5" width="17" height="4.5" text="F. Nac." bold="true"/>
    <label x="87" y="0.5" width="19" height="4.5" text="Teléfono" bold="true"/>
    <label x="107" y="0.5" width="62" height="4.5" text="Dirección" bold="true"/>
    <label x="170" y="0.5" width="7" height="4.5" text="Rep." bold="true"/>
    <label x="178" y="0.5" width="6" height="4.5" text="Op." bold="true"/>
    <label x="185" y="0.5" width="12" height="4.5" text="Modal." bold="true"/>
    <label x="198" y="0.5" width="75" height="4.5" text="Asignaturas Matrícula" bold="true"/>
    <line x="0" y="5.5" width="273" height="0" penWidth="0.2"/>
  </band>
  <band kind="detail" height="4.8">
    <expression x="0" y="0" width="7" height="4.5" text="STR(RECORDNUMBER, 3)"/>
    <field x="8" y="0" width="60" height="4.5" text="NOMBRE" clip="true"/>
    <expression x="69" y="0" width="17" height="4.5" text="DTOC(FENAC)"/>
    <field x="87" y="0" width="19" height="4.5" text="TELEFONO" clip="true"/>
    <field x="107" y="0" width="62" height="4.5" text="DIRECCION" clip="true"/>
    <field x="170" y="0" width="7" height="4.5" text="REPITE"/>
    <field x="178" y="0" width="6" height="4.5" text="OPCION"/>
    <field x="185" y="0" width="12" height="4.5" text="CODIGO_MOD" clip="true"/>
    <field x="198" y="0" width="75" height="4.5" text="ASIGNATUR" size="7" clip="true"/>
  </band>
  <band kind="summary" height="8">
    <line x="0" y="1" width="273" height="0" penWidth="0.2"/>
    <expression x="0" y="2.5" width="100" height="5" bold="true" text="'Total: ' + ALLTRIM(STR(COUNT())) + ' alumnos'"/>
  </band>
  <band kind="pageFooter" height="7">
    <expression x="0" y="2" width="273" height="4.5" size="7" align="center" text="'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"/>
  </band>
</report>
