/*
 * Gives the messages as named constant strings that any code including this header can read. The
 * members are inline, so they need no definition in a source file, and const, so callers can pass
 * them on by reference but not alter them.
 */
#pragma once
// The sharing client's fixed English messages.
#include <string>

namespace apsis {

// All members are static: read them as CVNT::name, without an object.
struct CVNT {
  static inline const std::string Sharing_No_Connection = "No connection";
  static inline const std::string Sharing_No_Server = "Connection to server lost";
  static inline const std::string Sharing_Upload_Success = "Rocket uploaded";
  static inline const std::string Sharing_Upload_Failed = "Upload failed";
  static inline const std::string Sharing_Vote_Placed = "";
  static inline const std::string Sharing_Vote_Revoked = "";
  static inline const std::string Sharing_Vote_Failed = "";
  static inline const std::string Sharing_Nothing_To_See = "";
  static inline const std::string Sharing_Wait_Request = "";
  static inline const std::string Sharing_Old_Version = "This version is oudated, please update";
  static inline const std::string Sharing_New_Version = "Somehow you are using a newer version? Black magic?!";
  // The protocol texts repeat the version texts but are separate constants, so a change to one
  // wording has to be made in the other as well if they are to stay alike.
  static inline const std::string Sharing_Old_Protocol = "This version is oudated, please update";
  static inline const std::string Sharing_New_Protocol = "Somehow you are using a newer version? Black magic?!";
  static inline const std::string STP_Request_Timeout = "Could not connect to server";
  static inline const std::string STP_Old_Credentials = "";
  static inline const std::string STP_Reconnected = "Reconnected";
  static inline const std::string Sharing_Data_Not_Ready = "Please wait for the data to load!";
};

}  // namespace apsis
