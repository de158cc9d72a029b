/* Numbers of the program's resources: dialog templates, their controls, menu and button
 * commands, and string-table texts. Included by the resource script (moxtally.rc, through
 * the resource compiler's C preprocessor) and by the C++ code that loads the resources or
 * handles their commands. #defines only, so both can read it. Named resources (MOX_MENU,
 * ACCEL, ABORT_PRINT, the PREF-* pages and the bitmaps) are looked up by their names. */
#ifndef MOXTALLY_RESOURCES_RESOURCE_H
#define MOXTALLY_RESOURCES_RESOURCE_H

/* Application icon */
#define IDI_MOXTALLY 1

/* Dialog templates */
#define IDD_ABOUT 101
#define IDD_FILE_TYPE_REPORT 106
#define IDD_PATH 113
#define IDD_PREFERENCES 121
#define IDD_FIND 130

/* Menu, accelerator and button-bar commands */
#define ID_HELP_CONTENTS 102
#define ID_HELP_ABOUT 103
#define ID_OPTIONS_PREFERENCES 104
#define ID_OPTIONS_FILE_TYPE_REPORT 105
#define ID_NO_ACTION 106
#define ID_FILE_SAVE_ANALYSIS 107
#define ID_FILE_OPEN_ANALYSIS 108
#define ID_FILE_COMPARE_WITH_SAVED 109
/* Also an item of a comparison window's system menu: its low four bits are clear, as the
 * platform keeps those of a system command for itself. */
#define ID_VIEW_SUBTREE_TOTALS 112
/* The active report sorted again, found in, and acted on through the menu of a line */
#define ID_VIEW_SORT_ALPHABETICALLY 130
#define ID_VIEW_SORT_BY_SIZE 131
#define ID_VIEW_LARGEST_FIRST 132
#define ID_EDIT_FIND 133
#define ID_EDIT_FIND_NEXT 134
#define ID_LINE_COPY_PATH 135
#define ID_LINE_OPEN_FOLDER 136
#define ID_LINE_SCAN_FOLDER 137
/* An item of a report window's system menu (its low four bits clear, as above) */
#define ID_VIEW_STOP_SCAN 144
#define ID_FILE_PRINT 1001
#define ID_FILE_EXIT 1002
#define ID_OPTIONS_SHOW_DRIVE_WINDOW 2002
#define ID_WINDOW_TILE 8001
#define ID_WINDOW_CASCADE 8002
#define ID_WINDOW_ARRANGE 8003
/* The File menu's recent files, 1 to 4, added while the program runs. */
#define ID_FILE_MRU_FILE1 0xE110
#define ID_FILE_MRU_FILE4 0xE113

/* Controls of the path dialog (113) */
#define IDC_PATH_EDIT 1030

/* Controls of the file type report (106) and of the preferences page PREF-MASKS: the mask
 * edits, top to bottom, are 1011, 1013, 1012, 1014, 1015 */
#define IDC_MASK1 1011
#define IDC_MASK2 1013
#define IDC_MASK3 1012
#define IDC_MASK4 1014
#define IDC_MASK5 1015
#define IDC_MASK1_BYTES 1016
#define IDC_MASK2_BYTES 1017
#define IDC_MASK3_BYTES 1018
#define IDC_MASK4_BYTES 1019
#define IDC_MASK5_BYTES 1020
#define IDC_TOTAL_FILES 1021

/* Controls of the preferences dialog (121) and its pages */
#define IDC_PAGE_PLACEHOLDER 1031
#define IDC_SAVE_ON_EXIT 1032
#define IDC_MINIMIZE_WHILE_WORKING 1033
#define IDC_SAVE_SETTINGS_NOW 1034
#define IDC_RESTORE_WHEN_FINISHED 1035
#define IDC_COUNT_LINKS_ONCE 1036
#define IDC_ALLOCATED_SIZE 1037
#define IDC_SORT_ALPHABETICALLY 1009
#define IDC_SORT_BY_SIZE 1010
#define IDC_FONT_NAME 1023
#define IDC_CHOOSE_FONT 1025
#define IDC_CLEAR_MASKS 3

/* Controls of the find dialog (130) */
#define IDC_FIND_TEXT 1040
#define IDC_FIND_MATCH_CASE 1041

/* Controls of the print progress dialog ABORT_PRINT */
#define IDC_PRINTING_TEXT 1035

/* String-table texts */
#define IDS_STARTUP_TEXT 1
#define IDS_MESSAGE_BAR_FAILED 2
#define IDS_MAIN_WINDOW_FAILED 3
#define IDS_NO_ACTIVE_REPORT 4
#define IDS_SAVE_FAILED 5
#define IDS_MASK_REPORT_TITLE 6
#define IDS_OPERATION_CANCELLED 8
#define IDS_BUBBLE_CLASS_FAILED 9
#define IDS_FRAME_TITLE 10
#define IDS_NOT_A_SAVED_REPORT 11
#define IDS_CANNOT_READ_REPORT 13
#define IDS_OUT_OF_MEMORY_READING 14
#define IDS_READING_REPORT 15
#define IDS_SUBTREE_TOTALS_ITEM 16
#define IDS_COMPARISON_TITLE 17
#define IDS_SUBTREE_TITLE_SUFFIX 18
#define IDS_DAMAGED_EXPORT 19
#define IDS_SORTED_BY_PATH_SUFFIX 40
#define IDS_SORTED_BY_SIZE_SUFFIX 41
#define IDS_UNSORTED_SUFFIX 42
#define IDS_COMPACT_SUFFIX 43
#define IDS_LARGEST_FIRST_SUFFIX 44
#define IDS_STOPPED_SUFFIX 45
#define IDS_STOP_SCAN_ITEM 46
#define IDS_STOPPED 47
#define IDS_CANNOT_FIND 48
#define IDS_OUT_OF_MEMORY_SORTING 49
#define IDS_COPY_PATH_ITEM 50
#define IDS_OPEN_FOLDER_ITEM 51
#define IDS_SCAN_FOLDER_ITEM 52
#define IDS_COMPARE_ITEM 53
#define IDS_CANNOT_OPEN_FOLDER 54
#define IDS_CTL3D_WARNING 35

#endif /* MOXTALLY_RESOURCES_RESOURCE_H */
