set(BULLET_INCLUDE_DIRS ${GAME_WEB_bullet}/include/bullet)
set(BULLET_LIBRARIES ${GAME_WEB_bullet}/lib/libBulletDynamics.a ${GAME_WEB_bullet}/lib/libBulletCollision.a
  ${GAME_WEB_bullet}/lib/libLinearMath.a)
set(Bullet_FOUND TRUE)
set(BULLET_FOUND TRUE)
