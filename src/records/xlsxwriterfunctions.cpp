#include "records/xlsxwriterfunctions.h"

XlsxWriterFunctions::XlsxWriterFunctions(const QByteArray &fileName)
    : library(fileName)
{
    library.resolve(format_set_num_format, "format_set_num_format");
    library.resolve(lxw_strerror, "lxw_strerror");
    library.resolve(lxw_workbook_free, "lxw_workbook_free");
    library.resolve(workbook_add_format, "workbook_add_format");
    library.resolve(workbook_add_worksheet, "workbook_add_worksheet");
    library.resolve(workbook_close, "workbook_close");
    library.resolve(workbook_new_opt, "workbook_new_opt");
    library.resolve(worksheet_autofilter, "worksheet_autofilter");
    library.resolve(worksheet_freeze_panes, "worksheet_freeze_panes");
    library.resolve(worksheet_set_column, "worksheet_set_column");
    library.resolve(worksheet_write_number, "worksheet_write_number");
    library.resolve(worksheet_write_string, "worksheet_write_string");
}
