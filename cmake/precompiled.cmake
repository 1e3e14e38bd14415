# Precompiled headers: the standard library for the core, GoogleTest for every test runner,
# Qt's widget classes for the ui. Parsing them once per target instead of once per file
# halves the first build on a two-core machine. ZORVEK_PCH=OFF builds without them (to
# check that every file includes what it uses).
option(ZORVEK_PCH "Precompile the common headers" ON)

set(ZORVEK_PCH_STD
  <algorithm> <array> <atomic> <chrono> <condition_variable> <cstddef> <cstdint> <functional>
  <memory> <mutex> <optional> <string> <string_view> <thread> <vector>)
set(ZORVEK_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
set(ZORVEK_PCH_QT
  <QAction> <QApplication> <QComboBox> <QCoreApplication> <QDialog> <QEvent> <QFrame>
  <QKeyEvent> <QLabel> <QLineEdit> <QMainWindow> <QMenu> <QMenuBar> <QMouseEvent>
  <QObject> <QPlainTextEdit> <QPushButton> <QString> <QTextCursor> <QTextDocument>
  <QTimer> <QVBoxLayout> <QWidget>)

function(zorvek_precompile target)
  if(NOT ZORVEK_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()

# A test runner uses its library's precompiled header instead of building its own: Qt's headers
# are precompiled once for the terminal and once for Setup, not once per target. The runner
# parses GoogleTest itself, once per batch. The compiler takes the header only where the Qt
# modules (their QT_*_LIB macros) are the same, which is why Setup keeps its own.
function(zorvek_reuse_precompiled target from)
  if(NOT ZORVEK_PCH)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${from})
endfunction()

# Test runners compile their files in batches (one translation unit per batch): GoogleTest's
# macros and the fixtures' headers are then expanded once per batch, not once per file.
option(ZORVEK_UNITY "Compile the test runners in batches" ON)
function(zorvek_unity target)
  if(ZORVEK_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()
