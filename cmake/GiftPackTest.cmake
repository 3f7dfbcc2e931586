# End to end: the tutorial's free gift pack holds the battle until it is
# taken, and pays 100 coins once under a double tap (tests/app/gift_pack_test.sh).
if(TARVOQUEST_BUILD_TESTS)
  add_test(NAME app_gift_pack
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/gift_pack_test.sh $<TARGET_FILE:tarvoquest>)
endif()
