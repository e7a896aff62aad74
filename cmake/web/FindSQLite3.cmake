if(NOT TARGET SQLite::SQLite3)
  add_library(SQLite::SQLite3 STATIC IMPORTED)
  set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${GAME_WEB_sqlite3}/lib/libsqlite3.a
    INTERFACE_INCLUDE_DIRECTORIES ${GAME_WEB_sqlite3}/include)
endif()
set(SQLite3_FOUND TRUE)
